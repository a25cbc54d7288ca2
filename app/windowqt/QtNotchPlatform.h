#pragma once

#include "app/window/NotchPlatform.h"
#include "platform/qttext/QtTextRasterizer.h"
#include "platform/qttimers/QtTimerService.h"

#include <memory>
#include <optional>

namespace corvane {

class QtNotchPanel;

// The notch controller's platform in the program: Qt's main loop and timers,
// the Qt text rasteriser, the X server's window and desktop, Qt's screens, the
// desktop's services on D-Bus (system state, notifications), the keyring and
// libcurl, and the settings window and the welcome card on Qt Quick. Main
// thread only; needs the Qt application.
class QtNotchPlatform final : public NotchPlatform {
public:
    QtNotchPlatform();
    ~QtNotchPlatform() override;
    QtNotchPlatform(const QtNotchPlatform&) = delete;
    QtNotchPlatform& operator=(const QtNotchPlatform&) = delete;

    std::shared_ptr<MainExecutor> mainExecutor() override { return m_mainExecutor; }
    TimerService& timers() override { return m_timers; }
    const TextRasterizer& text() override { return m_text; }
    NowFunction now() override;
    AppFiles::Environment files() override;
    std::string version() override;
    // Asks the power profile once, on the first call.
    bool isLowPower() override;
    void openURL(const Url& url) override;
    // Leaves the application's main loop; main() then releases the controller
    // and stops what runs beside it.
    void terminate() override;

    std::unique_ptr<NotchPanel> makePanel() override;
    std::unique_ptr<ScreenSource> makeScreens() override;
    std::unique_ptr<DesktopWindows> makeDesktopWindows() override;
    std::vector<std::unique_ptr<LifecycleWatcher>> makeLifecycleWatchers() override;
    std::shared_ptr<SecretStore> makeSecretStore(const std::string& service) override;
    std::unique_ptr<AlertNotifier> makeNotifier() override;
    std::shared_ptr<HTTPTransport> makeTransport(const std::string& userAgent) override;
    std::unique_ptr<SettingsWindowController> makeSettingsWindow(SettingsModel& model) override;
    // Over the window makePanel() made, which must be made first.
    std::unique_ptr<OnboardingHostingView> makeOnboardingHost(OnboardingModel& model) override;

private:
    std::shared_ptr<MainExecutor> m_mainExecutor;
    QtTimerService m_timers;
    QtTextRasterizer m_text;
    std::optional<bool> m_isLowPower;
    // The window makePanel() made, which the controller keeps longer than any card.
    QtNotchPanel* m_panel = nullptr;
};

} // namespace corvane
