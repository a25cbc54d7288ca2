#pragma once

#include "engine/scheduling/UsageStore.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::testing {

// A UsageStore in memory: load() gives what the test put in or what was saved
// last, and every save() is recorded. Safe to use from any thread.
class MemoryUsageStore final : public UsageStore {
public:
    explicit MemoryUsageStore(std::map<std::string, DailyUsage> initial = {})
        : m_stored(std::move(initial)) {}

    std::map<std::string, DailyUsage> load() override {
        std::lock_guard lock(m_mutex);
        ++m_loads;
        return m_stored;
    }

    void save(const std::map<std::string, DailyUsage>& usage) override {
        std::lock_guard lock(m_mutex);
        m_saves.push_back(usage);
        m_stored = usage;
    }

    // Every save's argument, oldest first.
    std::vector<std::map<std::string, DailyUsage>> saves() const {
        std::lock_guard lock(m_mutex);
        return m_saves;
    }
    int loads() const {
        std::lock_guard lock(m_mutex);
        return m_loads;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, DailyUsage> m_stored;
    std::vector<std::map<std::string, DailyUsage>> m_saves;
    int m_loads = 0;
};

} // namespace corvane::testing
