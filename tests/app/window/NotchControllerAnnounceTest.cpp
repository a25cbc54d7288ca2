/*
 * Drives a notch controller through fake timers, screens, panel and notifier to check its two ways
 * of announcing a change: a takeover of the row and a posted notification. The fixture starts a
 * controller whose settings give it no sources, and each test then delivers an update by hand.
 * Pulses in the update may start a takeover, which hides and pauses the band until it ends or a
 * hover cuts it short. Item changes in the update may become notes on the fake notifier, depending
 * on the settings.
 */
#include "tests/app/window/NotchControllerFixture.h"

#include "app/render/TakeoverRenderer.h"
#include "app/window/NotchLanes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane::windowtest {
namespace {

// With sports and markets off, nothing but the test's own deliveries reaches the rows. The widest
// takeover policy is set so that a test has to narrow it on purpose.
void quiet(AppSettings& settings) {
    settings.setShowSports(false);
    settings.setShowMarkets(false);
    settings.setTakeoverPolicy(TakeoverPolicy::allMajor);
}

// The flag marks the pulse as major; the table below has a pulse with it false, which must not
// take over.
const ChangeDetector::Pulse wicket{"a", ChangeKind("cricket.wicket"), true, "WICKET",
                                   "Smith c Root b Wood 12"};

class NotchControllerAnnounceTest : public NotchControllerTest {
protected:
    // The caller's settings are applied after the quiet ones, so a test can override the takeover
    // policy or any other default set there.
    NotchController& ready(const std::function<void(AppSettings&)>& configure = {}) {
        return running([&](AppSettings& settings) {
            quiet(settings);
            if (configure)
                configure(settings);
        });
    }

    // The pulse refers to its item by id, so item "a" has to be in the same update for the default
    // pulse to count.
    void deliverPulse(const ChangeDetector::Pulse& pulse = wicket) {
        deliver({.items = {tickerItem("a", "sports", "Alpha"), tickerItem("b", "sports", "Beta")},
                 .pulses = {pulse},
                 .state = FeedPresentation::State::loaded});
    }

    std::vector<std::string> renderLines() const { return log.messages(LogCategory::render); }
    bool logged(const std::string& line) const {
        // The lines are kept in a local because renderLines returns a new vector per call, and
        // begin and end must come from the same one.
        const auto lines = renderLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The takeover lasts 3.92 s on the test's timers: it still plays at 3.91 and is over just past
// 3.92. Its layers outlive it and are gone 0.33 s later.
TEST_F(NotchControllerAnnounceTest, ABigMomentTakesOverTheRowAndTheTickersComeBackAfterIt) {
    NotchController& notch = ready();
    deliverPulse();
    ASSERT_TRUE(notch.takeover().isPlaying());
    EXPECT_TRUE(logged("Takeover: WICKET"));
    // The row fades out over 0.18 s and stops while the takeover plays.
    const LayerPtr& band = notch.bandTicker().layer();
    // The layer's opacity is already the final value; the fade exists only as the "visibility"
    // animation, so no time has to pass before this check.
    EXPECT_EQ(band->opacity(), 0);
    ASSERT_NE(band->animation("visibility"), nullptr);
    EXPECT_DOUBLE_EQ(band->animation("visibility")->duration, 0.18);
    EXPECT_TRUE(notch.bandTicker().isPaused());
    // Drawn where the wings' texts were.
    const NotchLanes lanes = NotchLanes::of(*notch.layout(), notch.style());
    EXPECT_GT(lanes.left.width(), 0);

    // A second big moment while it plays is not queued.
    deliverPulse();
    const std::vector<std::string> lines = renderLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Takeover: WICKET"), 1);

    timers.advance(3.91);
    EXPECT_TRUE(notch.takeover().isPlaying());
    EXPECT_EQ(band->opacity(), 0);
    // The extra microsecond keeps floating-point rounding from leaving the clock just short of the
    // end.
    timers.advance(0.01 + 1e-6);
    EXPECT_FALSE(notch.takeover().isPlaying());
    EXPECT_EQ(band->opacity(), 1);
    EXPECT_NE(band->animation("visibility"), nullptr);
    EXPECT_FALSE(notch.bandTicker().isPaused());
    timers.advance(0.33);
    EXPECT_TRUE(notch.takeover().layer()->sublayers().empty());
}

// Each row breaks one condition for a takeover and leaves the others met, so a failure points to
// the condition that is no longer checked.
TEST_F(NotchControllerAnnounceTest, NothingTakesOverUnlessTheRowRestsInTheBandAndShows) {
    struct Row {
        const char* name;
        std::function<void(AppSettings&)> settings;
        std::function<void(NotchController&, Parts&)> before;
        // Rows that leave this out send the major wicket, which would take over if nothing else
        // stood in the way.
        ChangeDetector::Pulse pulse = wicket;
    };
    const std::vector<Row> rows{
        {"below the notch", [](AppSettings& s) { s.setPlacement(Placement::belowNotch); }, {}},
        {"the strip dropped",
         {},
         [](NotchController& notch, Parts&) {
             // The phase is set by hand, so present has to be called for the controller to act on
             // it.
             notch.hover().phase = Phase::peeking;
             notch.present(false);
         }},
        {"the panel open",
         {},
         [](NotchController& notch, Parts&) {
             notch.hover().phase = Phase::expanded;
             notch.present(false);
         }},
        {"the window hidden",
         {},
         [](NotchController&, Parts& parts) {
             // The fake only reports a lost screen when its callback is run; clearing the field
             // alone would leave the window up.
             parts.screens->screen.reset();
             parts.screens->onChange();
         }},
        {"takeovers off", [](AppSettings& s) { s.setTakeoverPolicy(TakeoverPolicy::off); }, {}},
        {"only the pinned item's", [](AppSettings& s) { s.setTakeoverPolicy(TakeoverPolicy::pinned); }, {}},
        {"no major pulse", {}, {}, {"a", ChangeKind("cricket.boundary"), false, "FOUR", std::nullopt}},
        {"a pulse for an item not on show", {}, {}, {"z", ChangeKind("cricket.wicket"), true, "WICKET", {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchController& notch = ready(row.settings);
        if (row.before)
            row.before(notch, parts);
        deliverPulse(row.pulse);
        EXPECT_FALSE(notch.takeover().isPlaying());
        // Ends this row's controller before the next row starts one with other settings.
        controller.reset();
    }
}

// The counterpart of the "only the pinned item's" row above: the same pulse and policy, but with
// item "a" pinned.
TEST_F(NotchControllerAnnounceTest, ThePinnedItemsBigMomentTakesOverWithThePinnedPolicy) {
    NotchController& notch = ready([](AppSettings& s) {
        s.setTakeoverPolicy(TakeoverPolicy::pinned);
        s.setPinnedItemID("a");
    });
    deliverPulse();
    EXPECT_TRUE(notch.takeover().isPlaying());
}

// The pointer's y of 416 is the middle of the row, 400 + 16, and 550 is the panel's origin on the
// screen. Its x of 560 lies in the left wing, between 500 and 650.
TEST_F(NotchControllerAnnounceTest, AHoverCutsTheTakeoverShortAndItsEndChangesNothing) {
    NotchController& notch = ready();
    deliverPulse();
    ASSERT_TRUE(notch.takeover().isPlaying());
    // The pointer comes to rest on the wing: the strip drops.
    parts.panel->movePointer({560, 416 + 550});
    // The strip drops once the pointer has rested for 0.08 s, so the clock is moved just past
    // that.
    timers.advance(0.08 + 1e-6);
    ASSERT_EQ(notch.hover().phase, Phase::peeking);
    EXPECT_FALSE(notch.takeover().isPlaying());
    EXPECT_TRUE(notch.takeover().layer()->sublayers().empty());
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 0);
    // Five seconds outlast the 3.92 s of a full takeover, so an end timer left running would fire
    // here and bring the band back.
    timers.advance(5);
    // The row stayed hidden behind the dropped strip: no fade back in.
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 0);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 1);
}

// Notifications.

const ItemChange wicketChange{"a", ChangeKind("cricket.wicket"), true, "WICKET", "Smith out"};

// The loop sets a state in which a ticked kind is posted, then lets the row change it. Only the
// first row keeps every condition met.
TEST_F(NotchControllerAnnounceTest, ChangesArePostedOnlyWhenNotificationsAreOnAndDemoModeOff) {
    struct Row {
        const char* name;
        std::function<void(AppSettings&)> settings;
        size_t notes;
    };
    const std::vector<Row> rows{
        {"on, a ticked kind", [](AppSettings& s) { s.setNotifyKinds({"cricket.wicket"}); }, 1},
        {"off",
         [](AppSettings& s) {
             s.setNotifyKinds({"cricket.wicket"});
             s.setNotificationsEnabled(false);
         },
         0},
        {"demo mode",
         [](AppSettings& s) {
             s.setNotifyKinds({"cricket.wicket"});
             s.setDemoMode(true);
         },
         0},
        {"no kind ticked", [](AppSettings& s) { s.setNotifyKinds({}); }, 0},
        {"another kind ticked", [](AppSettings& s) { s.setNotifyKinds({"football.goal"}); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchController& notch = ready([&](AppSettings& s) {
            s.setDemoMode(false);
            s.setNotificationsEnabled(true);
            s.setNotificationSound(false);
            row.settings(s);
        });
        (void)notch;
        deliver({.items = {tickerItem("a", "sports", "Alpha")},
                 .changes = {wicketChange},
                 .state = FeedPresentation::State::loaded});
        // A post can carry several notes, so the notes are counted and not the posts.
        size_t notes = 0;
        for (const FakeNotifier::Post& post : parts.notifier->posts) {
            notes += post.notes.size();
            EXPECT_FALSE(post.sound);
        }
        EXPECT_EQ(notes, row.notes);
        controller.reset();
    }
}

// No time passes between the two identical deliveries, so the second falls within the first one's
// minute and adds no note.
TEST_F(NotchControllerAnnounceTest, AnItemIsNotifiedAtMostOnceAMinute) {
    ready([](AppSettings& s) {
        s.setDemoMode(false);
        s.setNotificationsEnabled(true);
        s.setNotifyKinds({"cricket.wicket"});
    });
    const Feed::Update update{.items = {tickerItem("a", "sports", "Alpha")},
                              .changes = {wicketChange},
                              .state = FeedPresentation::State::loaded};
    deliver(update);
    deliver(update);
    size_t notes = 0;
    for (const FakeNotifier::Post& post : parts.notifier->posts)
        notes += post.notes.size();
    EXPECT_EQ(notes, 1u);
}

// Turning the switch on stores the setting only if the notifier grants permission. The fake's
// answer is changed between the calls, which also shows that an earlier refusal does not block a
// later request.
TEST_F(NotchControllerAnnounceTest, TheSwitchAsksForPermissionAndStaysOffWhenDeclined) {
    NotchController& notch = ready();
    parts.notifier->grants = false;
    notch.settingsModel().onSetNotifications(true);
    EXPECT_FALSE(notch.settings().notificationsEnabled());
    EXPECT_EQ(notch.settingsModel().notificationStatus(), NotifierStatus::denied);

    parts.notifier->grants = true;
    notch.settingsModel().onSetNotifications(true);
    EXPECT_TRUE(notch.settings().notificationsEnabled());
    EXPECT_EQ(notch.settingsModel().notificationStatus(), NotifierStatus::allowed);

    notch.settingsModel().onSetNotifications(false);
    EXPECT_FALSE(notch.settings().notificationsEnabled());
}

TEST_F(NotchControllerAnnounceTest, TheTestButtonPostsTheSampleEvenWithNotificationsOff) {
    NotchController& notch = ready([](AppSettings& s) { s.setNotificationSound(true); });
    ASSERT_FALSE(notch.settings().notificationsEnabled());
    notch.settingsModel().onTestNotification();
    // The sizes are asserted, not just expected, because the lines below index into both vectors.
    ASSERT_EQ(parts.notifier->posts.size(), 1u);
    ASSERT_EQ(parts.notifier->posts[0].notes.size(), 1u);
    EXPECT_TRUE(parts.notifier->posts[0].sound);
    const AlertNote& note = parts.notifier->posts[0].notes[0];
    EXPECT_EQ(note.id, "test-725760000.0");
    EXPECT_EQ(note.title, "Lumaro");
    EXPECT_EQ(note.body, "Notifications are on. Each change you tick sends one like this.");
    EXPECT_EQ(note.thread, "test");
    EXPECT_FALSE(note.link);
}

} // namespace
} // namespace corvane::windowtest
