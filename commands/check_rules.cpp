// The comparisons of korvant check, each over the files as read: nothing
// here writes, and every walk is bounded by the node count.
#include <algorithm>
#include <cstring>
#include <optional>

#include "commands/check.h"
#include "core/coding.h"
#include "core/cp437.h"
#include "core/plural.h"
#include "core/record_buffer.h"
#include "storage/control_record.h"

namespace korvant {

namespace {

// Compares an index tree, its control record and the data file, and collects one text line per
// disagreement in a list that FindDisagreements returns. A Checker holds the inputs and the
// results its passes share: Walk goes down from the root and leaves behind the reached flags and
// the count of reachable active nodes, which NodesInUse and Counts read, so it has to run before
// them. DataAgainstIndex compares by number instead, record n against node n, and needs no tree.
std::string Num(int64_t n) { return std::to_string(n); }

// A key as the screen shows it: quoted, code page 437 as Unicode, a zero
// byte as a blank, trailing blanks removed.
std::string Quoted(std::string_view key) {
  while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.remove_suffix(1);
  std::string out = "\"";
  // The cast to uint8_t matters where char is signed: a byte such as 0x82 would otherwise arrive
  // as a negative number.
  for (char c : key) cp437::AppendUtf8(out, c == '\0' ? U' ' : cp437::ToUnicode(static_cast<uint8_t>(c)));
  return out + "\"";
}

struct Checker {
  Checker(const IndexTree& t, DataFile& d, const FieldTable& f, int64_t m)
      : tree(t), data(d), table(f), map_length(m), nodes(t.NodeCount()), control(t.Control()) {}

  // The tree, data file and field table are held by reference, so they must outlive the checker.
  const IndexTree& tree;
  DataFile& data;
  const FieldTable& table;
  int64_t map_length;
  // Node numbers start at 1, so this count is also the highest valid number; 0 in a link or as the
  // root means none.
  int nodes;
  ControlRecord control;
  std::vector<std::string> lines;
  std::vector<uint8_t> reached;  // per node 0..nodes: reachable from the root
  int parent_of_root = 0;
  bool walked = false;           // the walk ran (the root is a node)
  // Grows once per node entered, since Walk never enters a node twice; Counts holds it against the
  // stored live count.
  int reachable_active = 0;

  void Say(const std::string& line) { lines.push_back(line); }
  // Inside Checker this name hides the type Node, which is why Walk writes korvant::Node for the
  // type.
  void Node(int n, const std::string& what) { Say("KORVANT.ISI: node " + Num(n) + ": " + what); }
  void Map(const std::string& what) { Say("KORVANT.MAP: record 1: " + what); }
  void Record(int64_t n, const std::string& what) { Say("KORVANT.DAT: record " + Num(n) + ": " + what); }

  // Numbers in use: 1..highest, as far as the index file goes.
  int InUse() const { return std::clamp<int>(control.highest, 0, nodes); }

  void Lengths();
  void ControlAgainstIndex();
  void Walk();
  void NodesInUse();
  void DataAgainstIndex();
  void Counts();
};

void Checker::Lengths() {
  // The leftover bytes are named as the node after the last whole one: 3 nodes and 7 more bytes
  // give node 4.
  if (const int part = tree.PartNodeBytes(); part != 0)
    Node(nodes + 1, "a part node of " + Num(part) + " bytes at the end of the file");
  const int64_t length = data.ByteLength();
  // Whole records divide out first: three records and 10 more bytes leave a part of 10, reported
  // as record 4.
  if (const int64_t part = length % data.RecordLength(); part != 0)
    Record(length / data.RecordLength() + 1, "a part record of " + Num(part) + " bytes at the end of the file");
  // The map file is read only while the index file holds a node.
  if (nodes == 0) return;
  // A length of 0 stands for a missing map file, so it must be tested before the remainder, which
  // would be 0 too and pass as whole.
  if (map_length == 0)
    Map("missing while KORVANT.ISI holds " + Counted(nodes, "node", "nodes"));
  else if (map_length % kMapRecordLength != 0)
    Say("KORVANT.MAP: record " + Num(map_length / kMapRecordLength + 1) + ": a part record of " +
        Num(map_length % kMapRecordLength) + " bytes at the end of the file");
}

void Checker::ControlAgainstIndex() {
  if (nodes == 0) return;
  const std::string holds = " but KORVANT.ISI holds " + Counted(nodes, "node", "nodes");
  // Root 0 passes, as an empty tree has no root; the valid range is 0 to the node count.
  if (control.root < 0 || control.root > nodes) Map("the root is node " + Num(control.root) + holds);
  if (control.highest < 0 || control.highest > nodes)
    Map("the highest record number is " + Num(control.highest) + holds);
  if (control.live < 0) Map("the live count is " + Num(control.live));
}

// Depth first from the root with the key bounds of each place: a left
// subtree holds keys below its parent's, a right one keys from it upwards.
void Checker::Walk() {
  // Sized and cleared before the early return, because NodesInUse indexes it even when the root is
  // no node. The extra place lets node numbers serve as indexes directly.
  reached.assign(static_cast<size_t>(nodes) + 1, 0);
  if (control.root < 1 || control.root > nodes) return;
  walked = true;
  // Carries the number of the bounding node, not its key; the key is fetched from the tree when
  // compared, and the number goes into the message.
  struct Bound {
    int node = 0;  // 0: none
  };
  struct Frame {
    int node;
    Bound low, high;   // key >= low's key; key < high's key
    int next_child;    // 0 left, 1 right, 2 done
  };
  std::vector<int> parent(static_cast<size_t>(nodes) + 1, 0);
  // Marks the nodes between the root and the current one. Together with reached it tells a circle
  // (the child is still on the path) from a node that was finished earlier and is linked again.
  std::vector<uint8_t> on_path(static_cast<size_t>(nodes) + 1, 0);
  std::vector<Frame> stack;
  const auto enter = [&](int n, Bound low, Bound high) {
    reached[static_cast<size_t>(n)] = 1;
    on_path[static_cast<size_t>(n)] = 1;
    const korvant::Node& node = tree.NodeAt(n);
    if (node.status == kActive) ++reachable_active;
    else if (node.status != kRemoved) this->Node(n, "its status byte is neither A nor D");
    // A negative highest number is left out here: ControlAgainstIndex has reported it, and
    // otherwise it would add a line for every node reached.
    if (n > control.highest && control.highest >= 0)
      this->Node(n, "reachable from the root but above the highest record number " + Num(control.highest));
    const std::string key = node.Key();
    // Compares all kKeyLength bytes as unsigned values. An equal key is in order here, since equal
    // keys belong on the right.
    if (low.node != 0 && std::memcmp(key.data(), tree.NodeAt(low.node).key.data(), kKeyLength) < 0)
      this->Node(n, "key " + Quoted(key) + " out of tree order (right of node " + Num(low.node) + ", " +
                        Quoted(tree.NodeAt(low.node).Key()) + ")");
    // An equal key fails on this side: MIDDLE to the left of MIDDLE is reported, just as OMEGA to
    // the left of MIDDLE is.
    if (high.node != 0 && std::memcmp(key.data(), tree.NodeAt(high.node).key.data(), kKeyLength) >= 0)
      this->Node(n, "key " + Quoted(key) + " out of tree order (left of node " + Num(high.node) + ", " +
                        Quoted(tree.NodeAt(high.node).Key()) + ")");
    stack.push_back({n, low, high, 0});
  };
  enter(control.root, {}, {});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next_child == 2) {
      // The node leaves the path once both its links are done, so a later link to it is reported
      // as a second place and not as a circle.
      on_path[static_cast<size_t>(f.node)] = 0;
      stack.pop_back();
      continue;
    }
    const bool right = f.next_child == 1;
    // Advanced before the child is entered, so that when the child's frame is popped this one goes
    // on with its next link instead of repeating the same one.
    ++f.next_child;
    const korvant::Node& node = tree.NodeAt(f.node);
    const int from = f.node;
    const int child = right ? node.right : node.left;
    const std::string side = right ? "right link" : "left link";
    if (child == 0) continue;
    if (child < 0 || child > nodes) {
      this->Node(from, "its " + side + " to node " + Num(child) + " is outside 1.." + Num(nodes));
      continue;
    }
    if (on_path[static_cast<size_t>(child)]) {
      this->Node(from, "its " + side + " to node " + Num(child) + " runs in a circle");
      continue;
    }
    // A node already reached is reported but not entered again, which keeps the walk within the
    // node count and counts no active node twice.
    if (reached[static_cast<size_t>(child)]) {
      const int first = parent[static_cast<size_t>(child)];
      this->Node(child, "linked from two places: " + (first == 0 ? std::string("the root") : "node " + Num(first)) +
                            " and node " + Num(from));
      continue;
    }
    parent[static_cast<size_t>(child)] = from;
    // Going right, the parent becomes the lower bound and the upper one is inherited; going left,
    // the reverse. The right child of node 2, itself left of node 1, must hold a key from node 2's
    // up to but below node 1's.
    const Bound low = right ? Bound{from} : f.low;
    const Bound high = right ? f.high : Bound{from};
    enter(child, low, high);  // f may move: not used after this
  }
}

void Checker::NodesInUse() {
  // With a root outside the index nothing was reached, so every active node in use gets a line.
  for (int n = 1; n <= InUse(); ++n)
    if (tree.NodeAt(n).status == kActive && !reached[static_cast<size_t>(n)])
      Node(n, "active but not reachable from the root");
}

void Checker::DataAgainstIndex() {
  const int64_t places = data.RecordPlaces();
  RecordBuffer buffer(table);
  // Runs to the longer of the two, so that records without a node and nodes beyond the data file
  // both come up.
  const int64_t last = std::max<int64_t>(places, InUse());
  for (int64_t n = 1; n <= last; ++n) {
    // Tested before n is narrowed to int, and ends the loop, so a data file that is far too long
    // gives one such line.
    if (n > kMaxNodes) {
      Record(n, "beyond the 32767 records an index can number");
      break;
    }
    const int i = static_cast<int>(n);
    data.Read(i, buffer);
    const bool deleted = AllZero(buffer.Bytes().data(), buffer.Bytes().size());
    // The range test comes first and guards NodeAt. A node above the highest number counts as not
    // active even if its status is A, so its live record is reported.
    const bool active = i <= InUse() && tree.NodeAt(i).status == kActive;
    if (deleted && active) {
      Node(i, n > places ? "active, but KORVANT.DAT holds no record " + Num(n)
                         : "active, but record " + Num(n) + " is deleted");
    } else if (!deleted && !active) {
      Record(n, "live, but no active index node describes it");
    } else if (!deleted && active) {
      const std::string program = buffer.FieldView(1);
      // The Program is padded to the key length first, so a short name is not taken for a
      // difference.
      if (tree.NodeAt(i).Key() != PadText(program, kKeyLength))
        Node(i, "key " + Quoted(tree.NodeAt(i).Key()) + " differs from the Program " + Quoted(program) +
                    " of record " + Num(n));
    }
  }
}

void Checker::Counts() {
  if (nodes == 0 || control.live < 0) return;
  // Root 0 goes on to the comparison: nothing is reachable then, so a live count other than 0 is
  // reported.
  if (!walked && control.root != 0) return;  // the root is out of range: said above
  if (control.live != reachable_active)
    Map("the live count is " + Num(control.live) + " but " +
        Counted(reachable_active, "active node is", "active nodes are") + " reachable from the root");
}

}  // namespace

std::vector<std::string> FindDisagreements(const IndexTree& tree, DataFile& data, const FieldTable& table,
                                           int64_t map_length) {
  Checker c(tree, data, table, map_length);
  c.Lengths();
  c.ControlAgainstIndex();
  c.Walk();
  c.NodesInUse();
  c.DataAgainstIndex();
  c.Counts();
  // A member is not moved by a plain return, so without the move the whole list would be copied.
  return std::move(c.lines);
}

}  // namespace korvant
