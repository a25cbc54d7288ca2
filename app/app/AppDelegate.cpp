/*
 * Runs launch and shutdown through the injected builders, with m_notchController as the one sign
 * of whether there is a controller to act on.
 */
#include "app/app/AppDelegate.h"

#include "engine/base/Log.h"

#include <string>
#include <utility>

namespace corvane {

AppDelegate::AppDelegate(Builders builders, EnvironmentLookup environment)
    : m_builders(std::move(builders))
    , m_environment(std::move(environment)) {}

bool AppDelegate::isRunningTests(const EnvironmentLookup& environment) {
    for (const std::string_view name : testHostVariables)
        if (environment(std::string(name)))
            return true;
    return false;
}

void AppDelegate::applicationDidFinishLaunching() {
    if (isRunningTests(m_environment))
        return;
    m_builders.installMainMenu([this] { openSettings(); });
    std::unique_ptr<AppSettings> settings = m_builders.makeSettings();
    std::unique_ptr<AppController> controller = m_builders.makeController(std::move(settings));
    controller->start();
    // Stored only once start() has returned, so a settings action that arrives during start() does
    // nothing.
    m_notchController = std::move(controller);
    Log::app().info("Launched");
}

void AppDelegate::applicationWillTerminate() {
    // In a test host the pointer is already null and this has no effect.
    m_notchController.reset();
}

void AppDelegate::openSettings() {
    if (m_notchController)
        m_notchController->openSettings();
}

} // namespace corvane
