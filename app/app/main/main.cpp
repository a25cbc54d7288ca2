#include "BuildSettings.h"
#include "app/app/AppDelegate.h"
#include "app/app/DisplayPlatform.h"
#include "app/app/InstanceGuard.h"
#include "app/app/NotchControllerFactory.h"
#include "app/app/ProcessEnvironment.h"
#include "app/app/TerminationSignals.h"
#include "app/persistence/AppFiles.h"
#include "app/persistence/AppSettings.h"
#include "engine/async/Async.h"
#include "engine/async/SystemClock.h"
#include "platform/dbus/BusName.h"
#include "platform/defaults/DefaultsStore.h"
#include "platform/defaults/qt/DefaultsWatcher.h"
#include "platform/qt/QtMainExecutor.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {
namespace {

// How long work on the pool may go on at the end (a file being written).
constexpr std::chrono::milliseconds shutdownGrace{500};
// How long the session bus may take to answer for the program's name.
constexpr std::chrono::milliseconds busNameTimeout{5000};

InstanceGuard::BusAnswer requestBusName() {
    switch (BusName::request(QDBusConnection::sessionBus(),
                             QString::fromUtf8(InstanceGuard::busName.data(),
                                               static_cast<qsizetype>(InstanceGuard::busName.size())),
                             busNameTimeout)) {
    case BusName::Answer::granted:
        return InstanceGuard::BusAnswer::granted;
    case BusName::Answer::ownedElsewhere:
        return InstanceGuard::BusAnswer::ownedElsewhere;
    case BusName::Answer::noAnswer:
        break;
    }
    return InstanceGuard::BusAnswer::noAnswer;
}

int run(int argc, char** argv) {
    // A test host runs nothing: no application object, no display, no settings;
    // nor does it claim the running copy, so it neither stops nor is stopped by one.
    if (AppDelegate::isRunningTests(processEnvironment))
        return 0;
    if (const auto platform = DisplayPlatform::choose(processEnvironment))
        ::setenv(std::string(DisplayPlatform::variable).c_str(), std::string(*platform).c_str(), 1);

    QApplication application(argc, argv);
    // One copy per user. The bus needs the application object; nothing has
    // been written or shown yet, and a second copy ends here.
    const InstanceGuard instance = InstanceGuard::claim(requestBusName, AppFiles::Environment::current());
    if (instance.isAnotherCopyRunning())
        return 0;
    // The strip lives in a window of its own; closing the settings window must
    // not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    // No display name: on X11 Qt would append it to every window title ("Lumaro
    // Settings — Lumaro"). Each window names itself for users instead.
    QApplication::setApplicationVersion(QString::fromUtf8(build::version));
    QApplication::setDesktopFileName(QStringLiteral("com.corvane.app"));

    const auto mainExecutor = std::make_shared<QtMainExecutor>();
    // The settings store outlives the delegate, whose controller owns the settings.
    std::optional<DefaultsStore> store;
    std::optional<DefaultsWatcher> watcher;
    AppDelegate delegate({
        // The main menu is the settings window's menu bar. The strip never
        // takes the keyboard, so while only the strip is up there is no window
        // its shortcuts could reach, and nothing to install here.
        .installMainMenu = [](std::function<void()>) {},
        .makeSettings =
            [&] {
                store.emplace(AppFiles::directory(AppFiles::Folder::configuration) / AppFiles::settingsFile);
                watcher.emplace(*store);
                return std::make_unique<AppSettings>(*store, *mainExecutor, systemNow());
            },
        .makeController = makeNotchController,
    });
    // A logout or Ctrl+C ends the program the way Quit does.
    TerminationSignals terminationSignals;
    QSocketNotifier signalNotifier(terminationSignals.fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, [&] {
        if (terminationSignals.take())
            QCoreApplication::exit(0);
    });
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, &application, [&] { delegate.applicationDidFinishLaunching(); });
    QApplication::exec();

    // The controller first, which stops the feed; then the pool its work ran
    // on, before the libraries that work uses are taken down.
    delegate.applicationWillTerminate();
    stopSharedPool(shutdownGrace);
    return 0;
}

} // namespace
} // namespace corvane

int main(int argc, char** argv) {
    return corvane::run(argc, argv);
}
