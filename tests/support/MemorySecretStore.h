#pragma once

#include "app/persistence/SecretStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

// A SecretStore in memory that records every call ("read a", "save a", "delete
// a") and refuses the saves and deletes of the accounts the test names, leaving
// their values as they were. Safe to use from any thread. Header-only, so test
// support does not depend on the application's targets.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(std::map<std::string, std::string> stored = {}, bool sessionOnly = false)
        : m_stored(std::move(stored))
        , m_sessionOnly(sessionOnly) {}

    std::optional<std::string> read(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("read " + account);
        const auto found = m_stored.find(account);
        return found == m_stored.end() ? std::nullopt : std::optional(found->second);
    }

    void save(const std::string& value, const std::string& account) override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("save " + account);
        if (m_refused.contains(account))
            throw SecretStoreError("refused");
        m_stored[account] = value;
    }

    void delete_(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("delete " + account);
        if (m_refused.contains(account))
            throw SecretStoreError("refused");
        m_stored.erase(account);
    }

    bool isSessionOnly() const override { return m_sessionOnly; }

    // Later saves and deletes of `account` fail.
    void refuse(const std::string& account) {
        std::lock_guard lock(m_mutex);
        m_refused.insert(account);
    }
    // Changes the store behind the holder's back, as another program could.
    void put(const std::string& account, const std::string& value) {
        std::lock_guard lock(m_mutex);
        m_stored[account] = value;
    }

    std::map<std::string, std::string> stored() const {
        std::lock_guard lock(m_mutex);
        return m_stored;
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void clearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_stored;
    std::set<std::string> m_refused;
    std::vector<std::string> m_calls;
    const bool m_sessionOnly;
};

} // namespace corvane::testing
