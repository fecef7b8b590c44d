// The one monotonic clock of the real backends: RealClock's
// MonotonicSeconds, the key wait's deadlines and the printer's stall time
// all read it, so a deadline taken from one holds for the others.
// Internal to platform/real/.
#pragma once

namespace korvant {

// Seconds of CLOCK_MONOTONIC: never set back, not counting a suspend.
double MonotonicNow();

}  // namespace korvant
