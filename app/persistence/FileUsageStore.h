#pragma once

#include "engine/scheduling/DailyUsage.h"
#include "engine/scheduling/UsageStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace corvane {

// The scheduler's request counts in the file "usage.json": a JSON object from
// source id to {"day", "count"}. Starts from the counts read at launch and
// rewrites the whole file whenever a save changes a count or a day.
//
// Safe from any thread. save() writes on the caller's thread, one save at a time,
// and each write carries the newest merged counts, so an older map never
// replaces a newer one in the file.
class FileUsageStore final : public UsageStore {
public:
    FileUsageStore(std::filesystem::path url, std::map<std::string, DailyUsage> initial);

    const std::filesystem::path& url() const { return m_url; }

    // The counts in the file at `url`; empty when it is missing or does not read
    // as such an object. Logs nothing.
    static std::map<std::string, DailyUsage> read(const std::filesystem::path& url);

    // The counts as last loaded or saved.
    std::map<std::string, DailyUsage> load() override;

    // Merges `usage` in (an entry replaces the stored one of its source whole;
    // other sources stay) and, when that changed anything, writes the file,
    // creating its folder. A failure is logged on Log.feed ("Couldn't save
    // request counts: …"); the merged counts stay either way.
    void save(const std::map<std::string, DailyUsage>& usage) override;

private:
    std::filesystem::path m_url;
    std::mutex m_mutex; // guards m_current and m_generation
    std::map<std::string, DailyUsage> m_current;
    uint64_t m_generation = 0; // raised by every save that changed m_current
    std::mutex m_writeMutex;   // one write at a time; guards m_written
    uint64_t m_written = 0;    // the generation the file holds
};

} // namespace corvane
