#pragma once

#include "engine/system/SecretStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The secrets in the desktop's keyring, through the Secret Service (libsecret):
// one item per account, found by the attributes "service" (this store's service)
// and "account", labelled "Lumaro: " followed by the account, its secret the
// value's bytes, in the default collection. A save replaces the account's item in
// one step. Reads never prompt for more than the keyring itself asks (unlocking).
//
// Where no Secret Service can be reached (no session bus, or no service on it
// that runs or can be started), the first call finds out and every call from
// then on works on a table in memory that lasts until the program quits; nothing
// is written anywhere else. isSessionOnly() then says so.
//
// Calls block until the service answers (seconds, or while an unlock prompt is
// up): make them off the main thread. Safe from any thread; logs nothing.
class KeyringStore final : public SecretStore {
public:
    // The program's service, and what every label starts with.
    static constexpr std::string_view applicationService = "com.corvane.app";
    static constexpr std::string_view labelPrefix = "Lumaro: ";
    // The name the Secret Service takes on the session bus.
    static constexpr std::string_view secretServiceName = "org.freedesktop.secrets";

    explicit KeyringStore(std::string service = std::string(applicationService));

    const std::string& service() const { return m_service; }

    // None also when the stored bytes are not UTF-8 text. Throws SecretStoreError
    // when the service fails or the account's item stays locked.
    std::optional<std::string> read(const std::string& account) override;
    void save(const std::string& value, const std::string& account) override;
    void delete_(const std::string& account) override;
    bool isSessionOnly() const override;

    // Whether a Secret Service runs on the session bus or can be started there.
    static bool isServiceAvailable();

private:
    enum class Place { undecided, keyring, memory };

    // Decides once where secrets go.
    Place place();
    // Whether the keyring holds an item for `account`, locked or not, without
    // asking to unlock it. Throws SecretStoreError when the service fails.
    bool isStored(const std::string& account) const;

    const std::string m_service;
    mutable std::mutex m_mutex;
    Place m_place = Place::undecided;
    std::map<std::string, std::string> m_memory;
};

} // namespace corvane
