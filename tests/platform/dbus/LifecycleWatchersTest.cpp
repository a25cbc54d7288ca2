#include "app/feed/LifecycleMonitor.h"
#include "platform/dbus/LogindWatcher.h"
#include "platform/dbus/NetworkWatcher.h"
#include "platform/dbus/PowerProfileWatcher.h"
#include "platform/dbus/ScreenSaverWatcher.h"
#include "tests/support/LogCapture.h"
#include "tests/support/dbus/BusEventLoop.h"
#include "tests/support/dbus/StandInBus.h"
#include "tests/support/dbus/StandInLogind.h"
#include "tests/support/dbus/StandInPowerProfiles.h"
#include "tests/support/dbus/StandInScreenSaver.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <vector>

namespace corvane {
namespace {

using Event = LifecycleEvent;
using testing::runEventsUntil;
using testing::settle;
using testing::StandInBus;
using testing::StandInLogind;
using testing::StandInPowerProfiles;
using testing::StandInScreenSaver;

// What one watcher reported, in order.
struct Recorder {
    std::vector<Event> events;
    std::vector<bool> lowPower;
    std::vector<bool> paths;

    // The callbacks hold this recorder's address, so it must stay in place and alive for as long
    // as events are run with a started watcher.
    LifecycleWatcher::Reports reports() {
        return {
            .event = [this](Event event) { events.push_back(event); },
            .lowPower = [this](bool on) { lowPower.push_back(on); },
            .pathSatisfied = [this](bool satisfied) { paths.push_back(satisfied); },
        };
    }
    // Sums the three lists, so a count of 0 means silence of every kind, not just no events.
    size_t count() const { return events.size() + lowPower.size() + paths.size(); }
};

class LifecycleWatchersTest : public ::testing::Test {
protected:
    void SetUp() override { testing::busTestApplication(); }
};

TEST_F(LifecycleWatchersTest, LogindReportsSleepLockAndTheSessionsActiveState) {
    // Starting inactive gives the first report a value that can be told apart:
    // sessionDidResignActive must come from reading the state, since no signal has been sent yet.
    StandInLogind logind(/*active=*/false);
    ASSERT_TRUE(logind.registerService());
    LogindWatcher watcher(QDBusConnection::sessionBus());
    Recorder recorder;
    watcher.start(recorder.reports());

    // The session is found by asking for this process's own, and its state is read.
    ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(logind.askedSessions(), QStringList{LogindWatcher::ownSession});
    EXPECT_EQ(recorder.events[0], Event::sessionDidResignActive);

    struct Step {
        const char* name;
        std::function<void()> act;
        Event reported;
    };
    // The order matters, as a step starts from the state the one before left: the session is
    // inactive at first, so "active" is a change, and "switched out" at the end is a change back.
    for (const Step& step : {
             Step{"active", [&] { logind.setActive(true); }, Event::sessionDidBecomeActive},
             Step{"sleeping", [&] { logind.prepareForSleep(true); }, Event::willSleep},
             Step{"woken", [&] { logind.prepareForSleep(false); }, Event::didWake},
             Step{"locked", [&] { logind.lock(); }, Event::screenIsLocked},
             Step{"unlocked", [&] { logind.unlock(); }, Event::screenIsUnlocked},
             Step{"switched out", [&] { logind.setActive(false); }, Event::sessionDidResignActive},
         }) {
        SCOPED_TRACE(step.name);
        const size_t before = recorder.events.size();
        step.act();
        // Waiting for the report before the next step keeps the steps apart, so back() belongs to
        // the act just done.
        ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == before + 1; }));
        EXPECT_EQ(recorder.events.back(), step.reported);
    }
}

TEST_F(LifecycleWatchersTest, SignalsFromAnotherSenderThanTheServiceAreIgnored) {
    StandInLogind logind;
    ASSERT_TRUE(logind.registerService());
    LogindWatcher watcher(QDBusConnection::sessionBus());
    Recorder recorder;
    watcher.start(recorder.reports());
    // The initial report has to be in before the false signals go out; otherwise the count of 1 at
    // the end could not tell it from one of theirs.
    ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == 1; })); // the session's state

    // Anyone on the bus can send a signal with logind's path and interface.
    StandInBus impostor;
    // Path, interface and member match the real signal, so the sender is what sets it apart. Taken
    // at face value it would add willSleep, and the Lock below screenIsLocked.
    auto sleep =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"), LogindWatcher::managerInterface,
                                   QStringLiteral("PrepareForSleep"));
    sleep << true;
    impostor.connection().send(sleep);
    auto lock = QDBusMessage::createSignal(StandInLogind::sessionPath, LogindWatcher::sessionInterface,
                                           QStringLiteral("Lock"));
    impostor.connection().send(lock);
    // An absence can't be waited for. Settling both connections gives the two signals time to
    // arrive before the count is read.
    settle({impostor.connection(), logind.connection()});
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(LifecycleWatchersTest, TheScreenSaverReportsTheDisplayGoingOffAndOn) {
    // Active from the start, so the state read at start() is reported as screensDidSleep without a
    // signal.
    StandInScreenSaver screenSaver(/*active=*/true);
    ASSERT_TRUE(screenSaver.registerService());
    ScreenSaverWatcher watcher(QDBusConnection::sessionBus());
    Recorder recorder;
    watcher.start(recorder.reports());
    ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(recorder.events[0], Event::screensDidSleep);

    screenSaver.setActive(false);
    ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events[1], Event::screensDidWake);
}

TEST_F(LifecycleWatchersTest, ThePowerSaverProfileIsLowPower) {
    StandInPowerProfiles profiles(QStringLiteral("power-saver"));
    ASSERT_TRUE(profiles.registerService());
    PowerProfileWatcher watcher(QDBusConnection::sessionBus());
    Recorder recorder;
    watcher.start(recorder.reports());
    ASSERT_TRUE(runEventsUntil([&] { return recorder.lowPower.size() == 1; }));
    EXPECT_TRUE(recorder.lowPower[0]);

    // Starting from power-saver, the profiles make the verdict go true, false, true, false. As it
    // changes at every step, one more report is due each time.
    for (const auto& [profile, lowPower] :
         {std::pair{"performance", false}, std::pair{"power-saver", true}, std::pair{"balanced", false}}) {
        SCOPED_TRACE(profile);
        const size_t before = recorder.lowPower.size();
        profiles.setActiveProfile(QString::fromLatin1(profile));
        ASSERT_TRUE(runEventsUntil([&] { return recorder.lowPower.size() == before + 1; }));
        EXPECT_EQ(recorder.lowPower.back(), lowPower);
    }
}

TEST_F(LifecycleWatchersTest, ALaunchAsksThePowerProfileOnce) {
    // Asked from another thread: this one serves the stand-in.
    const auto ask = [] {
        auto answer = std::async(std::launch::async, [] {
            return PowerProfileWatcher::isPowerSaver(QDBusConnection::sessionBus());
        });
        EXPECT_TRUE(runEventsUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    };
    EXPECT_FALSE(ask()) << "no service";
    EXPECT_FALSE(
        PowerProfileWatcher::isPowerSaver(QDBusConnection(QStringLiteral("corvane-never-connected"))));
    StandInPowerProfiles profiles(QStringLiteral("power-saver"));
    ASSERT_TRUE(profiles.registerService());
    EXPECT_TRUE(ask());
    profiles.setActiveProfile(QStringLiteral("balanced"));
    // The second question gets the new profile, so the earlier true is not remembered.
    EXPECT_FALSE(ask());
}

TEST_F(LifecycleWatchersTest, MissingServicesOrAMissingBusReportNothing) {
    Recorder recorder;
    LogindWatcher logind(QDBusConnection::sessionBus());
    ScreenSaverWatcher screenSaver(QDBusConnection::sessionBus());
    PowerProfileWatcher profiles(QDBusConnection::sessionBus());
    LogindWatcher unconnected(QDBusConnection(QStringLiteral("corvane-never-connected")));
    // Capturing begins before the watchers start, so a warning about a missing service or bus
    // would be caught too.
    testing::LogCapture log;
    for (LifecycleWatcher* watcher :
         std::initializer_list<LifecycleWatcher*>{&logind, &screenSaver, &profiles, &unconnected})
        watcher->start(recorder.reports());
    // The failed calls are answered before the round trip settle() makes.
    settle({});
    settle({});
    // One recorder serves the four watchers, so this single count covers them together.
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_TRUE(log.records().empty());

    // A service that comes later is still heard from its signals.
    StandInScreenSaver late;
    ASSERT_TRUE(late.registerService());
    // The watcher was started while the service was missing and is not started again; the signal
    // alone has to bring the report.
    late.setActive(true);
    ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(recorder.events[0], Event::screensDidSleep);
}

TEST_F(LifecycleWatchersTest, TheMonitorKeepsTheReasonsTheServicesReport) {
    StandInLogind logind;
    StandInScreenSaver screenSaver;
    StandInPowerProfiles profiles;
    ASSERT_TRUE(logind.registerService());
    ASSERT_TRUE(screenSaver.registerService());
    ASSERT_TRUE(profiles.registerService());
    std::vector<std::unique_ptr<LifecycleWatcher>> watchers;
    watchers.push_back(std::make_unique<LogindWatcher>(QDBusConnection::sessionBus()));
    watchers.push_back(std::make_unique<ScreenSaverWatcher>(QDBusConnection::sessionBus()));
    watchers.push_back(std::make_unique<PowerProfileWatcher>(QDBusConnection::sessionBus()));
    LifecycleMonitor monitor(std::move(watchers));
    int changes = 0;
    monitor.onChange = [&] {
        ++changes;
    };
    testing::LogCapture log;
    monitor.start();
    // Every initial state is the quiet one: nothing changes.
    settle({logind.connection(), screenSaver.connection(), profiles.connection()});
    settle({});
    EXPECT_EQ(changes, 0);

    logind.prepareForSleep(true);
    ASSERT_TRUE(runEventsUntil([&] { return monitor.reasons() == PauseReasons::asleep; }));
    logind.prepareForSleep(false);
    logind.lock();
    screenSaver.setActive(true);
    // Two services contribute here, the lock from logind and the display from the screen saver,
    // and the monitor must hold both reasons at once.
    const auto lockedAndOff = PauseReasons::screenLocked.inserting(PauseReasons::displayOff);
    ASSERT_TRUE(runEventsUntil([&] { return monitor.reasons() == lockedAndOff; }));
    // Asleep set, asleep cleared, locked, display off: four changes, so the wake-up counts as well
    // although nothing waited for it.
    EXPECT_EQ(changes, 4);

    profiles.setActiveProfile(QStringLiteral("power-saver"));
    ASSERT_TRUE(runEventsUntil([&] { return monitor.isLowPower(); }));
    // Low power counts as a change, the fifth, but is kept apart from the reasons to pause, which
    // stay as they were.
    EXPECT_EQ(monitor.reasons(), lockedAndOff);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(log.contains("Low Power Mode on"));
}

TEST_F(LifecycleWatchersTest, OnlyNoRouteOutCountsAsOffline) {
    using Reachability = QNetworkInformation::Reachability;
    struct Row {
        Reachability reachability;
        bool satisfied;
    };
    // The line runs between Local, which reaches no further than the local network, and Site.
    // Unknown counts as satisfied, so a backend that can't tell does not make the app look
    // offline.
    for (const Row& row :
         {Row{Reachability::Unknown, true}, Row{Reachability::Disconnected, false},
          Row{Reachability::Local, false}, Row{Reachability::Site, true}, Row{Reachability::Online, true}}) {
        SCOPED_TRACE(static_cast<int>(row.reachability));
        EXPECT_EQ(NetworkWatcher::isSatisfied(row.reachability), row.satisfied);
    }
}

TEST_F(LifecycleWatchersTest, TheNetworkWatcherReportsTheCurrentVerdictWhenABackendLoads) {
    NetworkWatcher watcher;
    Recorder recorder;
    watcher.start(recorder.reports());
    // Null as long as no backend is loaded, which depends on the machine, so both outcomes are
    // accepted and checked.
    auto* information = QNetworkInformation::instance();
    if (!information) {
        settle({});
        EXPECT_EQ(recorder.count(), 0u); // no backend: online, silently
        return;
    }
    ASSERT_TRUE(runEventsUntil([&] { return !recorder.paths.empty(); }));
    // The expected value is worked out from the reachability at this moment, as the machine
    // running the test may be online or not.
    EXPECT_EQ(recorder.paths[0], NetworkWatcher::isSatisfied(information->reachability()));
}

} // namespace
} // namespace corvane
