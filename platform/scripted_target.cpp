#include "platform/scripted_target.h"

namespace korvant {

ByteTarget::Result ScriptedTarget::Open() {
  job_took_bytes_ = false;
  return {};
}

ByteTarget::Result ScriptedTarget::Offer(std::string_view out) {
  ++offers;
  if (!fail_why_.empty()) return Failed(fail_why_);
  if (stalled_) return WouldBlock();
  if (stall_after_) {
    out = out.substr(0, *stall_after_);
    *stall_after_ -= out.size();
    if (*stall_after_ == 0) {
      stall_after_.reset();
      Stall();
    }
    if (out.empty()) return WouldBlock();
  }
  bytes.append(out);
  job_took_bytes_ = true;
  return Taken(out.size());
}

// A look takes its own time only when nothing else moved the clock since
// the last one: while the report program watches the wait, its console
// polls move the clock on; a wait that no one watches still runs out.
bool ScriptedTarget::AwaitRoom(int milliseconds) {
  if (clock_.monotonic == last_look_) clock_.Advance(milliseconds / 1000.0);
  last_look_ = clock_.monotonic;
  if (!stalled_) return true;
  if (stall_looks_ == 0) {
    stalled_ = false;
    return true;
  }
  if (stall_looks_ > 0) --stall_looks_;
  return false;
}

ByteTarget::Closed ScriptedTarget::Close(int) {
  ++jobs_ended;
  Closed closed;
  if (job_took_bytes_ && delivers_to) closed.delivered = delivers_to(jobs_ended);
  return closed;
}

void ScriptedTarget::Abandon() {
  ++jobs_ended;
  stalled_ = false;
}

}  // namespace korvant
