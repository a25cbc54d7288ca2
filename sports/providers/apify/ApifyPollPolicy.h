#pragma once

#include "engine/source/PollPolicy.h"

namespace corvane {

// The scores snapshot's cadence: the snapshot is rewritten every few minutes, so
// live items and breaks are fetched no faster than every 120 s, a finish is
// confirmed 120 s later and the items are known to lag by 240 s. Built once,
// thread-safely, on first use.
const PollPolicy& apifyPollPolicy();

} // namespace corvane
