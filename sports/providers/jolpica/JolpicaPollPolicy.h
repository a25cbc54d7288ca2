#pragma once

#include "engine/source/PollPolicy.h"

namespace corvane {

// The F1 calendar's cadence: the sports cadence, with coming races that start
// soon checked hourly (the calendar rarely changes on the day). Built once,
// thread-safely, on first use.
const PollPolicy& jolpicaPollPolicy();

} // namespace corvane
