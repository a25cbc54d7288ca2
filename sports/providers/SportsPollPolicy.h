#pragma once

#include "engine/source/PollPolicy.h"

namespace corvane {

// The cadence every sports provider uses unless it brings its own: live items at
// the refresh mode's pace, a break no faster than every 120 s, one confirming
// fetch after a finish; coming events and tables take the rule of their activity
// (scheduled fixed(3600), reference fixed(21600)). Built once, thread-safely, on
// first use.
const PollPolicy& sportsPollPolicy();

} // namespace corvane
