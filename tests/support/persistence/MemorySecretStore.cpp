/*
 * Keeps secrets in a map, with the log, the refusals and the locked flag behind the same mutex.
 * Reads, saves and deletes are logged before they are checked, so refused attempts show in calls()
 * too.
 */
#include "tests/support/persistence/MemorySecretStore.h"

namespace corvane::testing {

MemorySecretStore::MemorySecretStore(std::map<std::string, std::string> stored, bool sessionOnly)
    : m_stored(std::move(stored))
    , m_sessionOnly(sessionOnly) {}

std::optional<std::string> MemorySecretStore::read(const std::string& account) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("read " + account);
    if (m_isLocked)
        throw SecretStoreError("locked");
    // An unknown account gives nullopt; an exception means the store is locked.
    const auto found = m_stored.find(account);
    return found == m_stored.end() ? std::nullopt : std::optional(found->second);
}

void MemorySecretStore::save(const std::string& value, const std::string& account) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("save " + account);
    if (m_isLocked || m_refused.contains(account))
        throw SecretStoreError("refused");
    m_stored[account] = value;
}

void MemorySecretStore::delete_(const std::string& account) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("delete " + account);
    if (m_isLocked || m_refused.contains(account))
        throw SecretStoreError("refused");
    // Deleting an unknown account does nothing and raises no error.
    m_stored.erase(account);
}

// Reads of the account still work, and unlock() does not lift the refusal.
void MemorySecretStore::refuse(const std::string& account) {
    std::lock_guard lock(m_mutex);
    m_refused.insert(account);
}

void MemorySecretStore::lock() {
    std::lock_guard guard(m_mutex);
    m_isLocked = true;
}

void MemorySecretStore::unlock() {
    std::lock_guard guard(m_mutex);
    m_isLocked = false;
}

// Works on a locked store and on refused accounts, and leaves no entry in the log.
void MemorySecretStore::put(const std::string& account, const std::string& value) {
    std::lock_guard lock(m_mutex);
    m_stored[account] = value;
}

// A copy, so later calls do not change what the test is looking at.
std::map<std::string, std::string> MemorySecretStore::stored() const {
    std::lock_guard lock(m_mutex);
    return m_stored;
}

std::vector<std::string> MemorySecretStore::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void MemorySecretStore::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

} // namespace corvane::testing
