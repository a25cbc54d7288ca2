#pragma once

#include "engine/scheduling/DailyUsage.h"

#include <map>
#include <string>

namespace corvane {

// Where the day counts of every source are kept between runs, so that a restart
// on the same day does not reset a daily quota. Keys are the raw SourceID texts.
// Called from the scheduler's strand (load() once at creation, save() after
// charging), so implementations must tolerate any thread. Neither operation
// reports failure: a store that cannot read gives what it has (or nothing), one
// that cannot write keeps going.
class UsageStore {
public:
    virtual ~UsageStore() = default;

    // The saved counts; empty when nothing is saved.
    virtual std::map<std::string, DailyUsage> load() = 0;
    // Stores the given entries.
    virtual void save(const std::map<std::string, DailyUsage>& usage) = 0;

protected:
    UsageStore() = default;
    UsageStore(const UsageStore&) = default;
    UsageStore& operator=(const UsageStore&) = default;
};

} // namespace corvane
