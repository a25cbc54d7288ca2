#pragma once

#include "app/onboarding/OnboardingHostingView.h"
#include "app/onboarding/OnboardingModel.h"
#include "app/persistence/AppFiles.h"
#include "app/settings/SettingsWindowController.h"
#include "app/window/DesktopWindows.h"
#include "app/window/NotchPanel.h"
#include "app/window/ScreenSource.h"
#include "engine/async/MainExecutor.h"
#include "engine/async/TimerService.h"
#include "engine/base/Instant.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPTransport.h"
#include "engine/system/AlertNotifier.h"
#include "engine/system/LifecycleWatcher.h"
#include "engine/system/SecretStore.h"
#include "platform/text/TextRasterizer.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane {

// Everything the notch controller needs of the system it runs on: the shared
// services (the main thread's executor and timers, the text rasteriser, the
// clock, the folders) and a maker for each component that speaks to the system
// (the window, the screens, the desktop's windows, the lifecycle watchers, the
// keyring, the notifications, the network, the settings window, the welcome
// card). The program's
// platform is the Qt one (app/windowqt); tests bring fakes.
//
// Main thread only. The controller calls each maker once, in the order of its
// construction, and keeps what it gets (the welcome card's maker: each time the
// card opens, keeping it until the card has gone); the shared services must
// outlive the controller.
class NotchPlatform {
public:
    virtual ~NotchPlatform() = default;

    virtual std::shared_ptr<MainExecutor> mainExecutor() = 0;
    virtual TimerService& timers() = 0;
    virtual const TextRasterizer& text() = 0;
    // The current date.
    virtual NowFunction now() = 0;
    // Where the program's files go (see AppFiles).
    virtual AppFiles::Environment files() = 0;
    // The application's version, for the User-Agent; empty when unknown.
    virtual std::string version() = 0;
    // Whether the system saves power now, as far as it is known at once.
    virtual bool isLowPower() = 0;
    // Opens `url` with the user's default browser or handler; a failure is not
    // reported.
    virtual void openURL(const Url& url) = 0;
    // Ends the program once control is back in the main loop: the controller
    // is released first, then what runs beside it, pending writes included.
    virtual void terminate() = 0;

    virtual std::unique_ptr<NotchPanel> makePanel() = 0;
    virtual std::unique_ptr<ScreenSource> makeScreens() = 0;
    virtual std::unique_ptr<DesktopWindows> makeDesktopWindows() = 0;
    virtual std::vector<std::unique_ptr<LifecycleWatcher>> makeLifecycleWatchers() = 0;
    // The keyring under the service name `service`.
    virtual std::shared_ptr<SecretStore> makeSecretStore(const std::string& service) = 0;
    virtual std::unique_ptr<AlertNotifier> makeNotifier() = 0;
    // A network transport that sends `userAgent`.
    virtual std::shared_ptr<HTTPTransport> makeTransport(const std::string& userAgent) = 0;
    virtual std::unique_ptr<SettingsWindowController> makeSettingsWindow(SettingsModel& model) = 0;
    // The view of the welcome card over `model`, for the window makePanel()
    // made; `model` outlives it.
    virtual std::unique_ptr<OnboardingHostingView> makeOnboardingHost(OnboardingModel& model) = 0;

protected:
    NotchPlatform() = default;
    NotchPlatform(const NotchPlatform&) = default;
    NotchPlatform& operator=(const NotchPlatform&) = default;
};

} // namespace corvane
