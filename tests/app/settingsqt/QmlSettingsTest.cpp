/*
 * Tests the property map through which QML reads and assigns settings by name. Assignments from
 * the QML side must pass the setting's own setter, so a wrong type or unknown choice leaves the
 * old value and an out-of-range number comes back corrected; changes made on the settings
 * themselves must appear in the map.
 */
#include "app/settingsqt/QmlSettings.h"

#include "tests/support/QtTestApplication.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

class QmlSettingsTest : public ::testing::Test {
protected:
    QApplication& application = testing::qtTestApplication();
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    QmlSettings qml{settings};
};

TEST_F(QmlSettingsTest, AssignmentsOfTheSettingsTypeGoThroughTheSetter) {
    struct Row {
        const char* name;
        const char* key;
        QVariant assigned;
        QVariant stored; // what the property holds afterwards
    };
    // The rows run in order on one map, and the last depends on the one before: 45.5 is stored as
    // 30, and the text "7" is then refused, so 30 stays. Likewise "false" as text leaves
    // expandOnHover on.
    const Row rows[] = {
        {"a flag", "demoMode", false, false},
        {"a flag as text", "expandOnHover", "false", true},
        {"a choice", "refreshMode", "manual", "manual"},
        {"no such choice", "takeoverPolicy", "sometimes", "pinned"},
        {"a choice as a number", "placement", 1, "band"},
        {"a whole number", "pageInterval", 12, 12.0},
        {"clamped by the store", "pageInterval", 45.5, 30.0},
        {"a number as text", "pageInterval", "7", 30.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qml.setProperty(row.key, row.assigned);
        EXPECT_EQ(qml.value(row.key), row.stored);
    }
    // Asks the settings themselves, since a property could show the right value without it having
    // reached them.
    EXPECT_FALSE(settings.demoMode());
    EXPECT_TRUE(settings.expandOnHover());
    EXPECT_EQ(settings.refreshMode(), RefreshMode::manual);
    EXPECT_EQ(settings.takeoverPolicy(), TakeoverPolicy::pinned);
    EXPECT_EQ(settings.placement(), Placement::band);
    EXPECT_EQ(settings.pageInterval(), 30);
}

TEST_F(QmlSettingsTest, PropertiesFollowChangesMadeElsewhere) {
    settings.setTickerMode(TickerMode::page);
    settings.setNotificationsEnabled(true);
    settings.setPageInterval(9);
    EXPECT_EQ(qml.value("tickerMode"), "page");
    EXPECT_EQ(qml.value("notificationsEnabled"), true);
    EXPECT_EQ(qml.value("pageInterval"), 9.0);
    // Settings the tabs reach through their own rules are not offered.
    EXPECT_FALSE(qml.contains("scrollSpeed"));
}

} // namespace
} // namespace corvane
