/*
 * Builds a settings model and the parts under it from the store upwards, and takes them down in
 * the opposite order. The clock stands still at `now`, and work for the main thread waits in
 * `main` until settle() or the destructor drains it.
 */
#include "tests/support/settings/SettingsModelFixture.h"

#include "tests/support/ScriptedTransport.h"
#include "tests/support/persistence/MemorySecretStore.h"

#include <chrono>

namespace corvane::testing {

namespace {

// Counted from 2001-01-01T00:00:00Z: 8400 days of 86400 seconds.
constexpr Instant now(725760000.0); // 2024-01-01T00:00:00Z

std::vector<std::string> allKeyNames() {
    std::vector<std::string> names;
    for (const AppSettings::Key key : AppSettings::allKeys)
        names.emplace_back(rawValue(key));
    return names;
}

} // namespace

SettingsModelFixture::SettingsModelFixture(const std::string& settingsJson)
    : SettingsModelFixture([&] {
        Parts parts;
        parts.settingsJson = settingsJson;
        return parts;
    }()) {}

SettingsModelFixture::SettingsModelFixture(Parts parts) {
    // Written before the store is made on the same path; an empty string leaves the file out
    // altogether.
    if (!parts.settingsJson.empty())
        folder.write("settings.json", parts.settingsJson);
    m_store = std::make_unique<DefaultsStore>(folder / "settings.json");
    // Observing starts before AppSettings is made, so keys written during its construction are
    // recorded as well.
    m_writes = m_store->observe(allKeyNames(), [this](const std::string& key) { written.push_back(key); });
    m_settings = std::make_unique<AppSettings>(*m_store, *main, [] { return now; });
    m_secrets = std::make_unique<Secrets>(
        parts.secretStore ? parts.secretStore : std::make_shared<MemorySecretStore>(), main);
    // Both searches share this transport unless the test hands in one for symbols.
    const auto transport = std::make_shared<ScriptedTransport>();
    m_followSearch = std::make_unique<FollowSearch>(transport, main, timers);
    m_symbolSearch = std::make_unique<SymbolSearch>(
        parts.symbolTransport ? parts.symbolTransport : transport, folder / "instruments.json",
        [] { return now; }, main, parts.instrumentsBase);
    m_model = std::make_unique<SettingsModel>(*m_settings, *m_secrets, *m_followSearch, *m_symbolSearch,
                                              LoginItem(configurationFolder(), "/usr/bin/corvane"));
}

// The model was given references to the other parts, so it goes first. m_store and m_writes are
// left to the member destructors, after the drain.
SettingsModelFixture::~SettingsModelFixture() {
    m_model.reset();
    m_symbolSearch.reset();
    m_followSearch.reset();
    m_secrets.reset();
    // What the settings posted for themselves runs, and finds them gone.
    m_settings.reset();
    main->drain();
}

bool SettingsModelFixture::settle(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    main->drain();
    while (!done()) {
        // Less than a millisecond left rounds down to 0 and ends the wait. `done` is then asked
        // once more.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !main->waitForTasks(1, left))
            return done();
        main->drain();
    }
    return true;
}

std::filesystem::path SettingsModelFixture::autostartEntry() const {
    return configurationFolder() / LoginItem::folderName / LoginItem::entryName;
}

} // namespace corvane::testing
