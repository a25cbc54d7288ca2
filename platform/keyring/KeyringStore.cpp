/*
 * Stores secrets per account through libsecret, or in a map in memory when the session bus offers
 * no secret service. read(), save() and delete_() first ask place(), which decides between the two
 * once and keeps that answer for the life of the object. Keyring failures become SecretStoreError.
 * Since libsecret passes over locked items silently, isStored() serves to tell "locked" from "not
 * there".
 */
#include "platform/keyring/KeyringStore.h"

#include "platform/keyring/KeyringSchema.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <memory>

namespace corvane {

namespace {

// A unique_ptr does not call its deleter for null, so an error that was never set or a result that
// never came can be wrapped without a check.
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct VariantDeleter {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

// Takes ownership of `raw`. The message is copied into the exception before the error is freed on
// the way out.
[[noreturn]] void fail(const char* what, GError* raw) {
    const ErrorPtr error(raw);
    throw SecretStoreError(std::string(what) + ": " + (error ? error->message : "unknown error"));
}

// A call to the bus daemon itself; none when it fails.
VariantPtr askBus(GDBusConnection* bus, const char* method, GVariant* arguments, const char* replyType) {
    // GLib reports a reply of another type than `replyType` as an error, so callers can unpack a
    // non-null reply without checking its type. A timeout of -1 is GLib's default. The error is
    // freed unread.
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, arguments,
        G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw);
    const ErrorPtr error(raw);
    return VariantPtr(reply);
}

} // namespace

KeyringStore::KeyringStore(std::string service)
    : m_service(std::move(service)) {}

bool KeyringStore::isServiceAvailable() {
    GError* raw = nullptr;
    std::unique_ptr<GDBusConnection, ObjectDeleter> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    const ErrorPtr error(raw);
    if (!bus)
        return false;
    const std::string name(secretServiceName);
    // A running service settles the question. Otherwise one that the bus can start on demand
    // counts too, hence the second query.
    if (auto owned = askBus(bus.get(), "NameHasOwner", g_variant_new("(s)", name.c_str()), "(b)")) {
        gboolean hasOwner = FALSE;
        g_variant_get(owned.get(), "(b)", &hasOwner);
        if (hasOwner)
            return true;
    }
    auto activatable = askBus(bus.get(), "ListActivatableNames", nullptr, "(as)");
    if (!activatable)
        return false;
    GVariantIter* names = nullptr;
    g_variant_get(activatable.get(), "(as)", &names);
    bool found = false;
    const gchar* each = nullptr;
    // "&s" lends a pointer into the reply instead of copying, so `activatable` has to outlive the
    // loop and the strings need no freeing.
    while (g_variant_iter_loop(names, "&s", &each))
        found = found || name == each;
    g_variant_iter_free(names);
    return found;
}

// The bus is asked while the lock is held, so first calls from several threads wait for one answer
// and cannot split between keyring and memory.
KeyringStore::Place KeyringStore::place() {
    std::lock_guard lock(m_mutex);
    if (m_place == Place::undecided)
        m_place = isServiceAvailable() ? Place::keyring : Place::memory;
    return m_place;
}

// Does not trigger the decision: until some call has gone through place(), the answer is false.
bool KeyringStore::isSessionOnly() const {
    std::lock_guard lock(m_mutex);
    return m_place == Place::memory;
}

std::optional<std::string> KeyringStore::read(const std::string& account) {
    if (place() == Place::memory) {
        // place() has released the lock by now, so taking it here does not nest.
        std::lock_guard lock(m_mutex);
        const auto found = m_memory.find(account);
        return found == m_memory.end() ? std::nullopt : std::optional(found->second);
    }
    GError* raw = nullptr;
    const ValuePtr value(secret_password_lookup_binary_sync(
        &keyringSchema(), nullptr, &raw, "service", m_service.c_str(), "account", account.c_str(), nullptr));
    // A null value means two things, and the error must be looked at first: with an error the
    // lookup failed, without one no item was returned.
    if (raw)
        fail("Couldn't read the secret", raw);
    if (!value) {
        // A lookup passes over the items of a collection that stays locked (its
        // unlock prompt dismissed) as if they were not there.
        if (isStored(account))
            throw SecretStoreError("Couldn't read the secret: its keyring is locked");
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // The secret is handed out as text, so bytes that are not UTF-8 read as absent.
    if (!bytes || !g_utf8_validate_len(bytes, length, nullptr))
        return std::nullopt;
    return std::string(bytes, length);
}

void KeyringStore::save(const std::string& value, const std::string& account) {
    if (place() == Place::memory) {
        std::lock_guard lock(m_mutex);
        m_memory[account] = value;
        return;
    }
    // The label is the name shown to people; lookups go by the service and account attributes.
    const std::string label = std::string(labelPrefix) + account;
    const ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
    GError* raw = nullptr;
    // The service replaces an item with the same attributes in place, so the old
    // secret stays until the new one is stored.
    if (!secret_password_store_binary_sync(&keyringSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                           secret.get(), nullptr, &raw, "service", m_service.c_str(),
                                           "account", account.c_str(), nullptr))
        fail("Couldn't store the secret", raw);
}

// Removing an account that has no secret is not an error, in memory or in the keyring. After a
// clear, isStored() must find nothing, or the call throws.
void KeyringStore::delete_(const std::string& account) {
    if (place() == Place::memory) {
        std::lock_guard lock(m_mutex);
        m_memory.erase(account);
        return;
    }
    GError* raw = nullptr;
    // FALSE without an error means there was nothing to remove.
    if (!secret_password_clear_sync(&keyringSchema(), nullptr, &raw, "service", m_service.c_str(), "account",
                                    account.c_str(), nullptr) &&
        raw)
        fail("Couldn't remove the secret", raw);
    // Clearing passes over the items of a locked collection without a word: the
    // secret would stay while the caller is told it went.
    if (isStored(account))
        throw SecretStoreError("Couldn't remove the secret: its keyring is locked");
}

bool KeyringStore::isStored(const std::string& account) const {
    GError* raw = nullptr;
    // SECRET_SEARCH_ALL asks for all matches instead of the first. Without the unlock flag, locked
    // items are listed too and no prompt appears.
    GList* found = secret_password_search_sync(&keyringSchema(), SECRET_SEARCH_ALL, nullptr, &raw, "service",
                                               m_service.c_str(), "account", account.c_str(), nullptr);
    if (raw)
        fail("Couldn't look for the secret", raw);
    // Taken before the list is freed; an empty result is a null list, which g_list_free_full
    // accepts.
    const bool stored = found != nullptr;
    g_list_free_full(found, g_object_unref);
    return stored;
}

} // namespace corvane
