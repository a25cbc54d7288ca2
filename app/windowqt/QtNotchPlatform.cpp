#include "app/windowqt/QtNotchPlatform.h"

#include "BuildSettings.h"
#include "app/settingsqt/QtSettingsWindow.h"
#include "app/windowqt/QtNotchPanel.h"
#include "app/windowqt/ScreenObserver.h"
#include "app/windowqt/X11DesktopWindows.h"
#include "engine/async/SystemClock.h"
#include "platform/dbus/Notifier.h"
#include "platform/dbus/SystemWatchers.h"
#include "platform/keyring/KeyringStore.h"
#include "platform/net/CurlTransport.h"
#include "platform/qt/QtMainExecutor.h"

namespace corvane {

QtNotchPlatform::QtNotchPlatform()
    : m_mainExecutor(std::make_shared<QtMainExecutor>()) {}

QtNotchPlatform::~QtNotchPlatform() = default;

NowFunction QtNotchPlatform::now() {
    return systemNow();
}

AppFiles::Environment QtNotchPlatform::files() {
    return AppFiles::Environment::current();
}

std::string QtNotchPlatform::version() {
    return build::version;
}

std::unique_ptr<NotchPanel> QtNotchPlatform::makePanel() {
    return std::make_unique<QtNotchPanel>();
}

std::unique_ptr<ScreenSource> QtNotchPlatform::makeScreens() {
    return std::make_unique<ScreenObserver>(m_timers);
}

std::unique_ptr<DesktopWindows> QtNotchPlatform::makeDesktopWindows() {
    return std::make_unique<X11DesktopWindows>();
}

std::vector<std::unique_ptr<LifecycleWatcher>> QtNotchPlatform::makeLifecycleWatchers() {
    return SystemWatchers::make();
}

std::shared_ptr<SecretStore> QtNotchPlatform::makeSecretStore(const std::string& service) {
    return std::make_shared<KeyringStore>(service);
}

std::unique_ptr<AlertNotifier> QtNotchPlatform::makeNotifier() {
    return std::make_unique<Notifier>();
}

std::shared_ptr<HTTPTransport> QtNotchPlatform::makeTransport(const std::string& userAgent) {
    return std::make_shared<CurlTransport>(userAgent);
}

std::unique_ptr<SettingsWindowController> QtNotchPlatform::makeSettingsWindow(SettingsModel& model) {
    return std::make_unique<QtSettingsWindow>(model, build::version);
}

} // namespace corvane
