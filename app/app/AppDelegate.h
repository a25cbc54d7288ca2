#pragma once

#include "app/app/AppController.h"
#include "app/app/ProcessEnvironment.h"
#include "app/persistence/AppSettings.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace corvane {

// What the program does once the application has finished launching: unless it
// runs inside a test host, it installs the main menu, builds the settings over
// the standard settings store, builds the controller that owns everything else,
// starts it and logs "Launched" (Log.app, info) after the controller's own
// start-up lines. A test-host run builds nothing and logs nothing. Main thread
// only.
class AppDelegate {
public:
    // How the parts of launching are made; each seam is called at most once.
    struct Builders {
        // Installs the application's main menu, whose settings entry calls the
        // given action.
        std::function<void(std::function<void()> openSettings)> installMainMenu;
        // The settings over the standard settings store.
        std::function<std::unique_ptr<AppSettings>()> makeSettings;
        // The controller, which owns the settings from then on.
        std::function<std::unique_ptr<AppController>(std::unique_ptr<AppSettings>)> makeController;
    };

    // Any of these variables, even empty, marks a test host.
    static constexpr std::array<std::string_view, 3> testHostVariables{
        "XCTestConfigurationFilePath", "XCTestBundlePath", "XCTestSessionIdentifier"};

    explicit AppDelegate(Builders builders, EnvironmentLookup environment = processEnvironment);
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The application finished launching: builds and starts the controller
    // (see above). Called once.
    void applicationDidFinishLaunching();

    // The main menu's settings action: opens the settings window once the
    // controller exists; before that, and in a test host, does nothing.
    void openSettings();

    // The application is about to end: releases the controller and with it
    // everything it owns, which ends its own timers and work. Called once,
    // after the main loop has returned.
    void applicationWillTerminate();

    // The controller; none before launching finished and in a test host.
    AppController* notchController() const { return m_notchController.get(); }

    // Whether the environment marks a test host (any of testHostVariables set).
    static bool isRunningTests(const EnvironmentLookup& environment);

private:
    Builders m_builders;
    EnvironmentLookup m_environment;
    std::unique_ptr<AppController> m_notchController;
};

} // namespace corvane
