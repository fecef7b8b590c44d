// How korvant check words each kind of finding of the examination
// (storage/examine.h): one line, "FILE: node N: what" or "FILE: record N:
// what". The numbers are written plainly (no thousands marks), as the
// record and node numbers are everywhere else in check's lines.
#include <string>

#include "commands/check.h"
#include "core/cp437.h"
#include "core/plural.h"
#include "storage/index.h"

namespace korvant {

namespace {

// Turns one Finding into the line of text printed for it. CheckSentence picks the wording by the
// finding's kind, and AtNode or AtRecord puts the file name and number in front. The number fields
// of a Finding change their meaning with the kind, so each case must read them as the examination
// filled them in for that kind.
std::string Num(int64_t n) { return std::to_string(n); }

// A key as the screen shows it: quoted, code page 437 as Unicode, a zero
// byte as a blank, trailing blanks removed.
std::string Quoted(std::string_view key) {
  key = KeyText(key);
  std::string out = "\"";
  // The cast to uint8_t keeps bytes from 0x80 up from turning negative where char is signed; they
  // are looked up as code page 437 values 128 to 255.
  for (char c : key) cp437::AppendUtf8(out, c == '\0' ? U' ' : cp437::ToUnicode(static_cast<uint8_t>(c)));
  return out + "\"";
}

std::string Nodes(int64_t n) { return Counted(n, "node", "nodes"); }

std::string LinkName(Side side) { return side == Side::kLeft ? "left link" : "right link"; }

std::string AtNode(const Finding& f, const std::string& what) {
  return "KORVANT.ISI: node " + Num(f.node) + ": " + what;
}
// Takes the file name because record numbers occur in both the data file and the map file, while
// node numbers belong to the index alone.
std::string AtRecord(const char* file, const Finding& f, const std::string& what) {
  return std::string(file) + ": record " + Num(f.record) + ": " + what;
}

}  // namespace

std::string CheckSentence(const Finding& f) {
  // Built before the switch for the root and highest number cases, where the limit is the node
  // count. In other kinds the limit can be something else, and this text goes unused.
  const std::string holds = " but KORVANT.ISI holds " + Nodes(f.limit);
  switch (f.kind) {
    case FindingKind::kPartNode:
      return AtNode(f, "a part node of " + Num(f.value) + " bytes at the end of the file");
    case FindingKind::kPartRecord:
      return AtRecord("KORVANT.DAT", f, "a part record of " + Num(f.value) + " bytes at the end of the file");
    case FindingKind::kMapMissing:
      return AtRecord("KORVANT.MAP", f,
                      "missing while KORVANT.ISI holds " + Nodes(f.limit) + "; korvant rebuild makes it");
    case FindingKind::kMapPartRecord:
      return AtRecord("KORVANT.MAP", f, "a part record of " + Num(f.value) + " bytes at the end of the file");
    case FindingKind::kRootOutOfRange:
      return AtRecord("KORVANT.MAP", f, "the root is node " + Num(f.value) + holds);
    case FindingKind::kHighestOutOfRange:
      return AtRecord("KORVANT.MAP", f, "the highest record number is " + Num(f.value) + holds);
    case FindingKind::kLiveNegative:
      return AtRecord("KORVANT.MAP", f, "the live count is " + Num(f.value));
    case FindingKind::kStatusUnknown:
      return AtNode(f, "its status byte is neither A nor D");
    case FindingKind::kReachableAboveHighest:
      // Here the limit is the highest record number of the control record, not the node count.
      return AtNode(f, "reachable from the root but above the highest record number " + Num(f.limit));
    case FindingKind::kKeyOutOfOrder:
      // The side tells in which subtree of the other node this one lies, and the other key is that
      // node's: OMEGA under MIDDLE's left link reads "left of node 1".
      return AtNode(f, "key " + Quoted(f.key) + " out of tree order (" + (f.side == Side::kLeft ? "left" : "right") +
                           " of node " + Num(f.other) + ", " + Quoted(f.other_key) + ")");
    case FindingKind::kLinkOutOfRange:
      // The other node is the link's target, and the limit closes the valid range: a left link to
      // 7 among 3 nodes reads "outside 1..3".
      return AtNode(f, "its " + LinkName(f.side) + " to node " + Num(f.other) + " is outside 1.." + Num(f.limit));
    case FindingKind::kLinkInACircle:
      return AtNode(f, "its " + LinkName(f.side) + " to node " + Num(f.other) + " runs in a circle");
    case FindingKind::kLinkedFromTwoPlaces:
      // The other node is the place that linked here first, with 0 standing for the root; the
      // value is the node whose link came second.
      return AtNode(f, "linked from two places: " + (f.other == 0 ? std::string("the root") : "node " + Num(f.other)) +
                           " and node " + Num(f.value));
    case FindingKind::kActiveUnreachable:
      return AtNode(f, "active but not reachable from the root");
    case FindingKind::kRecordBeyondLimit:
      return AtRecord("KORVANT.DAT", f, "beyond the 32767 records an index can number");
    case FindingKind::kActiveOverDeletedRecord:
      // The node and record numbers come from separate fields, though a node describes the record
      // of its own number.
      return AtNode(f, "active, but record " + Num(f.record) + " is deleted");
    case FindingKind::kActiveBeyondDataFile:
      return AtNode(f, "active, but KORVANT.DAT holds no record " + Num(f.record));
    case FindingKind::kRecordWithoutActiveNode:
      return AtRecord("KORVANT.DAT", f, "live, but no active index node describes it");
    case FindingKind::kKeyDiffersFromProgram:
      // The other key holds the record's Program here, and goes through the same quoting, so both
      // sides are shown alike.
      return AtNode(f, "key " + Quoted(f.key) + " differs from the Program " + Quoted(f.other_key) + " of record " +
                           Num(f.record));
    case FindingKind::kLiveCountDiffers:
      // The value is the stored count and the limit the number of active nodes found, which also
      // chooses between "node is" and "nodes are".
      return AtRecord("KORVANT.MAP", f,
                      "the live count is " + Num(f.value) + " but " +
                          Counted(f.limit, "active node is", "active nodes are") + " reachable from the root");
  }
  // Reached only by a kind that matches no case. Leaving out a default lets compilers that check
  // switches over enumerations warn when a new kind has no wording.
  return "";
}

}  // namespace korvant
