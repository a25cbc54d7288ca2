/*
 * Tests the settings model as its observers and the window see it: its starting values, which
 * field is announced on a change, the tabs' raw values, and the login item kept as a real file in
 * the fixture's configuration folder. An observer subscribed before each test appends the fields
 * it hears to `heard`, and tests clear that list before the step they want to look at alone. The
 * login tests change the autostart entry on disk directly, to show that the model reports what is
 * there and not what was last asked for.
 */
#include "app/settings/SettingsModel.h"

#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvane {
namespace {

using Field = SettingsModel::Field;
using Tab = SettingsModel::Tab;

class SettingsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        subscription = fixture.model().observe([this](Field field) { heard.push_back(field); });
    }

    // The order matters: `model` refers into `fixture`, which must exist first, and `subscription`
    // comes last so that it is destroyed first, while the model and the `heard` list its callback
    // writes to are still alive.
    testing::SettingsModelFixture fixture;
    SettingsModel& model = fixture.model();
    std::vector<Field> heard;
    Subscription subscription;
};

TEST_F(SettingsModelTest, StartsEmptyOnTheGeneralTab) {
    EXPECT_EQ(model.selectedTab(), Tab::general);
    EXPECT_TRUE(model.statusLines().empty());
    EXPECT_TRUE(model.attributionLines().empty());
    EXPECT_TRUE(model.quotaLines().empty());
    EXPECT_FALSE(model.pinnedTitle());
    EXPECT_FALSE(model.startsAtLogin());
    EXPECT_FALSE(model.loginItemProblem());
    EXPECT_EQ(model.notificationStatus(), NotifierStatus::unknown);
}

TEST_F(SettingsModelTest, ObserversHearAFieldOnlyWhenItsValueChanges) {
    struct Row {
        const char* name;
        Field field;
        // A std::function lets lambdas with and without captures share one column; those that set
        // lines capture `lines` by reference, so it has to outlive the rows.
        std::function<void(SettingsModel&)> write;
    };
    const std::vector<std::string> lines{"one", "two"};
    const Row rows[] = {
        {"tab", Field::selectedTab,
         [](SettingsModel& m) {
             m.setSelectedTab(Tab::markets);
         }},
        {"status", Field::statusLines,
         [&](SettingsModel& m) {
             m.setStatusLines(lines);
         }},
        {"credits", Field::attributionLines,
         [&](SettingsModel& m) {
             m.setAttributionLines(lines);
         }},
        {"quotas", Field::quotaLines,
         [&](SettingsModel& m) {
             m.setQuotaLines(lines);
         }},
        {"pinned", Field::pinnedTitle,
         [](SettingsModel& m) {
             m.setPinnedTitle("IND v AUS");
         }},
        {"permission", Field::notificationStatus,
         [](SettingsModel& m) {
             m.setNotificationStatus(NotifierStatus::denied);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        heard.clear();
        row.write(model);
        EXPECT_EQ(heard, std::vector<Field>{row.field});
        // The same value again is no change.
        row.write(model);
        EXPECT_EQ(heard, std::vector<Field>{row.field});
    }
    // With the subscription dropped, the tab still changes but nothing is appended: `heard` keeps
    // the last row's single notificationStatus.
    subscription.reset();
    model.setSelectedTab(Tab::data);
    EXPECT_EQ(heard, std::vector<Field>{Field::notificationStatus});
}

TEST_F(SettingsModelTest, TabsAreTheirIndexInTheTabBar) {
    const Tab tabs[] = {Tab::general, Tab::following, Tab::markets, Tab::ticker,
                        Tab::alerts,  Tab::placement, Tab::data};
    // Raw values run from 0 for general to 6 for data and convert both ways; the neighbours just
    // outside, -1 and 7, give no tab.
    for (int64_t index = 0; index < 7; ++index) {
        EXPECT_EQ(fromRawValue<Tab>(index), tabs[index]);
        EXPECT_EQ(rawValue(tabs[index]), index);
    }
    EXPECT_FALSE(fromRawValue<Tab>(int64_t{7}));
    EXPECT_FALSE(fromRawValue<Tab>(int64_t{-1}));
}

TEST_F(SettingsModelTest, StartingAtLoginShowsTheLoginItemsRealStateAndTheLastProblem) {
    model.setStartsAtLogin(true);
    EXPECT_TRUE(model.startsAtLogin());
    EXPECT_FALSE(model.loginItemProblem());
    EXPECT_TRUE(std::filesystem::exists(fixture.autostartEntry()));
    // One field is heard, since loginItemProblem was empty before and stays empty.
    EXPECT_EQ(heard, std::vector<Field>{Field::startsAtLogin});

    // The desktop switched the entry off behind our back; switching it off
    // again removes it.
    fixture.folder.write("config/autostart/com.corvane.app.desktop", "[Desktop Entry]\nHidden=true\n");
    model.setStartsAtLogin(false);
    EXPECT_FALSE(model.startsAtLogin());
    EXPECT_FALSE(std::filesystem::exists(fixture.autostartEntry()));

    // Refused: the toggle shows off and the reason; a later success clears it.
    std::filesystem::remove_all(fixture.configurationFolder() / "autostart");
    // A plain file now has the name the autostart folder needs, so the entry cannot be written
    // below it.
    fixture.folder.write("config/autostart", "not a folder");
    heard.clear();
    model.setStartsAtLogin(true);
    EXPECT_FALSE(model.startsAtLogin());
    // An ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(model.loginItemProblem());
    EXPECT_TRUE(model.loginItemProblem()->starts_with("Couldn't write ")) << *model.loginItemProblem();
    // The toggle was off and ends off, so only the new problem is announced, not startsAtLogin.
    EXPECT_EQ(heard, std::vector<Field>{Field::loginItemProblem});

    // With the blocking file gone the same call can succeed, and it has to take the old problem
    // away.
    std::filesystem::remove(fixture.configurationFolder() / "autostart");
    model.setStartsAtLogin(true);
    EXPECT_TRUE(model.startsAtLogin());
    EXPECT_FALSE(model.loginItemProblem());
}

TEST_F(SettingsModelTest, ReadsWhetherTheProgramStartsAtLoginWhenMade) {
    fixture.folder.write("config/autostart/com.corvane.app.desktop",
                         *LoginItem::entryText("/usr/bin/corvane"));
    // The fixture's own model was made before the entry was written, so a second one is built over
    // the same folder to see the state read at construction.
    const SettingsModel made(fixture.settings(), fixture.secrets(), fixture.followSearch(),
                             fixture.symbolSearch(),
                             LoginItem(fixture.configurationFolder(), "/usr/bin/corvane"));
    EXPECT_TRUE(made.startsAtLogin());
}

} // namespace
} // namespace corvane
