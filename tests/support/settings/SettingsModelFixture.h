#pragma once

#include "app/following/FollowSearch.h"
#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "app/settings/SettingsModel.h"
#include "engine/http/HTTPTransport.h"
#include "engine/system/SecretStore.h"
#include "markets/SymbolSearch.h"
#include "platform/defaults/DefaultsStore.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

// A settings model as the notch controller makes it, over real settings in a
// settings file of a temporary folder, with a keyring in memory, searches that
// never reach a network and the login item's configuration folder at
// <folder>/config; or with the parts a test hands in instead. It records every key the settings write,
// unchanged values included. The main thread is drained by hand. Main thread only.
class SettingsModelFixture {
public:
    // What a test may put in place of the fixture's own parts.
    struct Parts {
        // The settings file is written with it first, when given.
        std::string settingsJson;
        // The keyring; one in memory when none.
        std::shared_ptr<SecretStore> secretStore;
        // The symbol search's network and the instrument lists' address; one
        // that answers nothing when none.
        std::shared_ptr<HTTPTransport> symbolTransport;
        std::string instrumentsBase = SymbolSearch::defaultInstrumentsBase();
    };

    explicit SettingsModelFixture(const std::string& settingsJson = "");
    explicit SettingsModelFixture(Parts parts);
    ~SettingsModelFixture();
    SettingsModelFixture(const SettingsModelFixture&) = delete;
    SettingsModelFixture& operator=(const SettingsModelFixture&) = delete;

    AppSettings& settings() { return *m_settings; }
    SettingsModel& model() { return *m_model; }
    Secrets& secrets() { return *m_secrets; }
    FollowSearch& followSearch() { return *m_followSearch; }
    SymbolSearch& symbolSearch() { return *m_symbolSearch; }
    // Runs what the model's background work (the keyring, the searches) hands
    // back to the main thread, as it comes, until `done` holds; false when it
    // does not within `timeout`.
    bool settle(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Where the login item's entry goes.
    std::filesystem::path autostartEntry() const;
    std::filesystem::path configurationFolder() const { return folder / "config"; }

    TemporaryFolder folder;
    std::shared_ptr<ManualMainExecutor> main = std::make_shared<ManualMainExecutor>();
    ManualTimerService timers;
    // The keys the settings wrote, in order.
    std::vector<std::string> written;

private:
    std::unique_ptr<DefaultsStore> m_store;
    Subscription m_writes;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<Secrets> m_secrets;
    std::unique_ptr<FollowSearch> m_followSearch;
    std::unique_ptr<SymbolSearch> m_symbolSearch;
    std::unique_ptr<SettingsModel> m_model;
};

} // namespace corvane::testing
