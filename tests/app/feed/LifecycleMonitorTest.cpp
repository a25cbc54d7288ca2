/*
 * Drives a LifecycleMonitor by hand and checks the pause reasons it holds and how often it calls
 * onChange. The fixture gives the monitor a single fake watcher, whose start() stores the
 * monitor's callbacks in a Probe that the tests can reach. A test then calls those callbacks as
 * the platform would, and compares reasons() and the running count of changes after each report.
 */
#include "app/feed/LifecycleMonitor.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Event = LifecycleEvent;

// Hands the test the reports a monitor gave it, and counts its starts.
class FakeWatcher final : public LifecycleWatcher {
public:
    // Held jointly by the fixture and the watcher, because the monitor takes the watcher itself by
    // unique_ptr and the test keeps no pointer to it.
    struct Probe {
        Reports reports;
        int starts = 0;
    };
    explicit FakeWatcher(std::shared_ptr<Probe> probe)
        : m_probe(std::move(probe)) {}
    void start(Reports reports) override {
        m_probe->reports = std::move(reports);
        ++m_probe->starts;
    }

private:
    std::shared_ptr<Probe> m_probe;
};

class LifecycleMonitorTest : public ::testing::Test {
protected:
    // The member initializers have already run when this body starts, so probe exists before the
    // watcher takes it. onChange is set before start(), so a change reported while starting would
    // be counted too.
    LifecycleMonitorTest() {
        std::vector<std::unique_ptr<LifecycleWatcher>> watchers;
        watchers.push_back(std::make_unique<FakeWatcher>(probe));
        monitor = std::make_unique<LifecycleMonitor>(std::move(watchers));
        monitor->onChange = [this] {
            ++changes;
        };
        monitor->start();
    }

    // Needs a started monitor: probe->reports is filled by FakeWatcher::start(), which the
    // constructor above brings about.
    void report(Event event) { probe->reports.event(event); }

    std::shared_ptr<FakeWatcher::Probe> probe = std::make_shared<FakeWatcher::Probe>();
    std::unique_ptr<LifecycleMonitor> monitor;
    int changes = 0;
};

TEST_F(LifecycleMonitorTest, EachEventSetsOrClearsItsReasonAndRepeatsChangeNothing) {
    struct Step {
        Event event;
        PauseReasons reasons;
        // A running total since the fixture was built, not the changes of this one step; a
        // repeated event therefore shows the same number twice.
        int changes;
    };
    const auto locked = PauseReasons::screenLocked;
    const auto lockedAndOff = locked.inserting(PauseReasons::displayOff);
    for (const Step& step : {
             Step{Event::screenIsUnlocked, {}, 0}, // an unlock without a lock
             Step{Event::willSleep, PauseReasons::asleep, 1},
             Step{Event::willSleep, PauseReasons::asleep, 1},
             Step{Event::didWake, {}, 2},
             Step{Event::screenIsLocked, locked, 3},
             Step{Event::screensDidSleep, lockedAndOff, 4},
             Step{Event::sessionDidResignActive, lockedAndOff.inserting(PauseReasons::switchedOut), 5},
             Step{Event::sessionDidBecomeActive, lockedAndOff, 6},
             Step{Event::screensDidWake, locked, 7},
             Step{Event::screenIsUnlocked, {}, 8},
         }) {
        // Labels a failure with the event's underlying number.
        SCOPED_TRACE(static_cast<int>(step.event));
        report(step.event);
        EXPECT_EQ(monitor->reasons(), step.reasons);
        EXPECT_EQ(changes, step.changes);
    }
    EXPECT_EQ(lockedAndOff.summary(), "screen locked, display off");
}

// The count runs 0, 1, 1, 2, 3: the first false sets offline, the second is ignored, sleep adds a
// reason, and the return of the network clears offline while asleep stays.
TEST_F(LifecycleMonitorTest, TheNetworkPathSetsOfflineOnlyWhenItsVerdictChanges) {
    probe->reports.pathSatisfied(true); // online was assumed
    EXPECT_EQ(changes, 0);
    probe->reports.pathSatisfied(false);
    EXPECT_EQ(monitor->reasons(), PauseReasons::offline);
    probe->reports.pathSatisfied(false);
    EXPECT_EQ(changes, 1);
    report(Event::willSleep);
    probe->reports.pathSatisfied(true);
    EXPECT_EQ(monitor->reasons(), PauseReasons::asleep);
    EXPECT_EQ(changes, 3);
}

TEST_F(LifecycleMonitorTest, LowPowerIsNoReasonButIsLoggedAndReported) {
    testing::LogCapture log;
    probe->reports.lowPower(true);
    EXPECT_TRUE(monitor->isLowPower());
    EXPECT_TRUE(monitor->reasons().empty());
    EXPECT_EQ(changes, 1);
    probe->reports.lowPower(true);
    EXPECT_EQ(changes, 1);
    // Three reports give two changes and two log messages, because the repeated true is dropped
    // before either is made.
    probe->reports.lowPower(false);
    EXPECT_FALSE(monitor->isLowPower());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(log.messages(LogCategory::feed),
              (std::vector<std::string>{"Low Power Mode on", "Low Power Mode off"}));
}

// The fixture has already started the monitor, so the call here is the second one and the count
// must stay at 1.
TEST_F(LifecycleMonitorTest, StartingTwiceStartsTheWatchersOnce) {
    monitor->start();
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace corvane
