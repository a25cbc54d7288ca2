#pragma once

#include "engine/system/SecretStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

// A SecretStore in memory that records every call ("read a", "save a", "delete
// a") and refuses the saves and deletes of the accounts the test names, leaving
// their values as they were. Locked, it refuses every call, reads included, as a
// locked keyring does once its unlock prompt is dismissed. Safe to use from any
// thread.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(std::map<std::string, std::string> stored = {}, bool sessionOnly = false);

    std::optional<std::string> read(const std::string& account) override;
    void save(const std::string& value, const std::string& account) override;
    void delete_(const std::string& account) override;
    bool isSessionOnly() const override { return m_sessionOnly; }

    // Later saves and deletes of `account` fail.
    void refuse(const std::string& account);
    // Every later call fails (SecretStoreError) until unlock().
    void lock();
    void unlock();
    // Changes the store behind the holder's back, as another program could.
    void put(const std::string& account, const std::string& value);

    std::map<std::string, std::string> stored() const;
    std::vector<std::string> calls() const;
    void clearCalls();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_stored;
    std::set<std::string> m_refused;
    std::vector<std::string> m_calls;
    bool m_isLocked = false;
    const bool m_sessionOnly;
};

} // namespace corvane::testing
