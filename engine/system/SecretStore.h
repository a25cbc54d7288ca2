#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace corvane {

// Where the user's secrets live, as strings under account names. The store knows
// nothing of which accounts exist and logs nothing. Calls block until the store
// answers, so callers make them off the main thread; an implementation is safe
// to call from one thread at a time.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret stored for `account`; none when nothing (or nothing that is
    // text) is stored there. Throws SecretStoreError when the store cannot say
    // (locked and not unlocked, refused, unreachable): that is no answer, not
    // "nothing stored".
    virtual std::optional<std::string> read(const std::string& account) = 0;

    // Stores `value` for `account` in one step, replacing any earlier value: the
    // old value stays until the new one is stored, and a failed save leaves it.
    // Throws SecretStoreError.
    virtual void save(const std::string& value, const std::string& account) = 0;

    // Removes the account's secret; removing what is not there succeeds. Throws
    // SecretStoreError.
    virtual void delete_(const std::string& account) = 0;

    // Whether what is stored lasts only until the program quits (no place to keep
    // it for longer was found).
    virtual bool isSessionOnly() const { return false; }

protected:
    SecretStore() = default;
    SecretStore(const SecretStore&) = default;
    SecretStore& operator=(const SecretStore&) = default;
};

// A read, save or delete that the store refused. The text names the failure,
// never a secret.
class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace corvane
