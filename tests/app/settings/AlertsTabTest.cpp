/*
 * Checks what the alerts tab shows and writes, without any user interface. The tab reads settings
 * and notification status through the model, and turns them into a status line, a list of kind
 * groups and a yes or no for each kind. Its edits go to two separate lists of kind names in the
 * settings: one names the kinds that do not pulse, the other the kinds that do notify. Switching
 * notifications as a whole is only passed on through a callback of the model.
 */
#include "app/settings/AlertsTab.h"

#include "app/settings/SettingsModel.h"
#include "sports/items/SportsIdentifiers.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Status = NotifierStatus;
using Strings = std::vector<std::string>;

// settings and model are references into the fixture and the tab is built on the model, so the
// fixture has to be declared first.
class AlertsTabTest : public ::testing::Test {
protected:
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    SettingsModel& model = fixture.model();
    AlertsTab tab{model};
};

// A refusal or a missing notification service is reported even with notifications switched off.
// Demo mode changes the wording only when they are on and allowed, so denied with demo still reads
// as denied.
TEST_F(AlertsTabTest, TheStatusLineSaysWhatTheDesktopAllows) {
    struct Row {
        bool enabled;
        Status status;
        bool demo;
        // Empty when there is nothing to say, as with notifications switched off but allowed.
        std::optional<std::string> line;
    };
    const Row rows[] = {
        {false, Status::allowed, false, std::nullopt},
        {false, Status::unknown, false, std::nullopt},
        {false, Status::denied, false, "Turned off for Lumaro in system settings."},
        // Nothing was declined, so there is nothing to turn on in the system settings.
        {false, Status::unavailable, false, "No notification service is running."},
        {true, Status::unavailable, false, "No notification service is running."},
        {true, Status::unknown, false, std::nullopt},
        {true, Status::notAsked, false, std::nullopt},
        {true, Status::denied, true, "Turned off for Lumaro in system settings."},
        {true, Status::allowed, true, "Allowed. None are sent while Demo mode is on."},
        {true, Status::allowed, false, "Allowed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.status)) + (row.enabled ? ", on" : ", off") +
                     (row.demo ? ", demo" : ""));
        settings.setNotificationsEnabled(row.enabled);
        settings.setDemoMode(row.demo);
        model.setNotificationStatus(row.status);
        EXPECT_EQ(tab.statusLine(), row.line);
        // This and the test button follow the status alone. In the first row notifications are
        // off, and a test can be sent all the same, because the desktop allows it.
        EXPECT_EQ(tab.offersSystemSettings(), row.status == Status::denied);
        EXPECT_EQ(tab.canSendTest(), row.status == Status::allowed);
    }
}

// Pulsing is on unless a kind is muted, while notifying is off unless a kind is listed, so the two
// defaults differ: every kind pulses and only the five named here notify.
TEST_F(AlertsTabTest, ByDefaultEveryKindPulsesAndTheDefaultKindsNotify) {
    for (const AlertKind& kind : AlertKind::all()) {
        SCOPED_TRACE(kind.kind.rawValue);
        EXPECT_TRUE(tab.pulses(kind.kind));
        const bool byDefault = kind.kind == changeKind::wicket || kind.kind == changeKind::leadChange ||
                               kind.kind == changeKind::setWon || kind.kind == changeKind::goal ||
                               kind.kind == ChangeKind::finished;
        EXPECT_EQ(tab.notifies(kind.kind), byDefault);
    }
}

// Every copy is taken out first, and then one is added at the end if the kind is to be listed. So
// football.goal, finished becomes finished, football.goal, and two copies shrink to one. Names the
// program doesn't know, such as x, keep their place.
TEST_F(AlertsTabTest, AnEditRemovesEveryCopyAndAppendsOneKeepingTheRest) {
    struct Row {
        const char* name;
        Strings list;
        bool listed;
        Strings result;
    };
    const Row rows[] = {
        {"append", {"cricket.wicket"}, true, {"cricket.wicket", "football.goal"}},
        {"move to the end", {"football.goal", "finished"}, true, {"finished", "football.goal"}},
        {"remove every copy", {"football.goal", "x", "football.goal", "finished"}, false, {"x", "finished"}},
        {"absent stays absent", {"x", "finished"}, false, {"x", "finished"}},
        {"copies become one", {"football.goal", "football.goal"}, true, {"football.goal"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AlertsTab::edited(row.list, changeKind::goal, row.listed), row.result);
    }
}

// The list of muted kinds holds what does not pulse, so switching goal off adds it and switching
// it on removes it. The unknown kind in the list must survive both edits.
TEST_F(AlertsTabTest, PulseAndNotifyWriteTheirOwnListsOnceEachTime) {
    settings.setMutedPulseKinds({"tennis.set-won", "some.unknown-kind"});
    // Setting up the list is a write as well, so the record is emptied to leave only what the tab
    // writes.
    fixture.written.clear();
    tab.setPulses(changeKind::goal, false);
    EXPECT_EQ(settings.mutedPulseKinds(), (Strings{"tennis.set-won", "some.unknown-kind", "football.goal"}));
    EXPECT_FALSE(tab.pulses(changeKind::goal));
    tab.setPulses(changeKind::goal, true);
    EXPECT_EQ(settings.mutedPulseKinds(), (Strings{"tennis.set-won", "some.unknown-kind"}));
    // Written even when nothing changes.
    tab.setPulses(changeKind::goal, true);
    EXPECT_EQ(fixture.written, (Strings{"mutedPulseKinds", "mutedPulseKinds", "mutedPulseKinds"}));

    settings.setNotifyKinds({"cricket.wicket", "finished", "cricket.wicket"});
    fixture.written.clear();
    // wicket stands in the list twice and one call removes both. Listing it again puts it once,
    // behind finished.
    tab.setNotifies(changeKind::wicket, false);
    EXPECT_EQ(settings.notifyKinds(), Strings{"finished"});
    tab.setNotifies(changeKind::wicket, true);
    EXPECT_EQ(settings.notifyKinds(), (Strings{"finished", "cricket.wicket"}));
    EXPECT_TRUE(tab.notifies(changeKind::wicket));
    // Independent of each other.
    EXPECT_TRUE(tab.pulses(changeKind::wicket));
    EXPECT_EQ(fixture.written, (Strings{"notifyKinds", "notifyKinds"}));
}

// Each step takes away more: following only tennis leaves one sport, hiding sports removes that
// too although it is still followed, and hiding markets leaves the group that depends on neither.
TEST_F(AlertsTabTest, KindsFollowWhatIsShownAndFollowed) {
    // Asks the tab afresh on each call, so the same lambda sees the effect of every setting
    // changed in between.
    auto names = [&] {
        Strings out;
        for (const AlertKindGroup& group : tab.groups())
            out.push_back(group.name);
        return out;
    };
    EXPECT_EQ(names(), (Strings{"Cricket", "F1", "Tennis", "Football", "Markets", "Every event"}));
    settings.setFollows({Follow::all(Sport::tennis)});
    EXPECT_EQ(names(), (Strings{"Tennis", "Markets", "Every event"}));
    settings.setShowSports(false);
    EXPECT_EQ(names(), (Strings{"Markets", "Every event"}));
    settings.setShowMarkets(false);
    EXPECT_EQ(names(), Strings{"Every event"});
}

// The tab only passes the request on. The setting must not change here, or it would say on before
// the receiver of the callback has acted.
TEST_F(AlertsTabTest, SwitchingNotificationsIsTheControllersToDo) {
    // No callback: nothing happens, and the setting stays as it is.
    tab.setNotifications(true);
    EXPECT_FALSE(settings.notificationsEnabled());

    std::vector<bool> asked;
    // Only records what was asked and leaves the setting alone, so the last check would catch a
    // write by the tab itself.
    model.onSetNotifications = [&](bool on) {
        asked.push_back(on);
    };
    tab.setNotifications(true);
    tab.setNotifications(false);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_FALSE(settings.notificationsEnabled());
}

} // namespace
} // namespace corvane
