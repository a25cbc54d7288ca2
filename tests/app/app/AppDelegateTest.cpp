/*
 * Launches AppDelegate with injected builders and a map in place of the process environment, then
 * checks what was built, in which order and what was logged. The builders and the controller they
 * make append to one shared list of strings, so a whole launch can be compared in a single
 * expectation. Log messages are captured apart from that list and show how the controller's start
 * and the delegate's own message follow each other.
 */
#include "app/app/AppDelegate.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Environment = std::map<std::string, std::string>;

// The map moves into the returned closure, so the lookup outlives the caller's temporary. A
// variable set to an empty value comes back as an empty string and only an absent one as nullopt;
// the test host checks depend on that difference.
EnvironmentLookup lookup(Environment environment) {
    return [environment = std::move(environment)](const std::string& name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(AppDelegate, AnyTestHostVariableEvenEmptyMarksATestHost) {
    struct Row {
        const char* name;
        Environment environment;
        bool testHost;
    };
    // The last row holds a shortened name and a lower-case one, so names have to match whole and
    // in case.
    const std::vector<Row> rows{
        {"none", {}, false},
        {"configuration file", {{"XCTestConfigurationFilePath", "/tmp/x.xctestconfiguration"}}, true},
        {"bundle, empty", {{"XCTestBundlePath", ""}}, true},
        {"session", {{"XCTestSessionIdentifier", "1"}}, true},
        {"a similar name", {{"XCTestBundle", "x"}, {"xctestbundlepath", "x"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AppDelegate::isRunningTests(lookup(row.environment)), row.testHost);
    }
}

// A controller that writes what happens to it into the test's record.
class RecordingController final : public AppController {
public:
    RecordingController(std::vector<std::string>& record, std::unique_ptr<AppSettings> settings)
        : m_record(record)
        , m_settings(std::move(settings)) {}
    void start() override {
        m_record.push_back("start");
        // Gives the launch test a message that must come before the delegate's "Launched".
        Log::feed().info("Controller started");
    }
    void openSettings() override { m_record.push_back("settings window"); }
    bool ownsSettings() const { return m_settings != nullptr; }

private:
    // Refers to the fixture's list, which must outlive the controller.
    std::vector<std::string>& m_record;
    std::unique_ptr<AppSettings> m_settings;
};

class AppDelegateLaunchTest : public ::testing::Test {
protected:
    // The closures capture the fixture, so a delegate made from them must not outlive it; the
    // tests keep theirs as a local of the test body.
    AppDelegate::Builders builders() {
        return {
            .installMainMenu =
                [this](std::function<void()> openSettings) {
                    record.push_back("menu");
                    // Kept so that a test can choose the menu entry itself.
                    menuAction = std::move(openSettings);
                },
            .makeSettings =
                [this] {
                    record.push_back("settings");
                    return std::make_unique<AppSettings>(store, main, [] { return Instant(800000000); });
                },
            .makeController =
                [this](std::unique_ptr<AppSettings> settings) -> std::unique_ptr<AppController> {
                record.push_back("controller");
                auto controller = std::make_unique<RecordingController>(record, std::move(settings));
                // Asked here, while the concrete type is still known: the function returns a plain
                // AppController.
                controllerOwnsSettings = controller->ownsSettings();
                return controller;
            },
        };
    }

    testing::TemporaryFolder folder;
    // Declared after the folder because its path comes from there; destruction runs in reverse, so
    // the store goes first.
    DefaultsStore store{folder / "settings.json"};
    testing::ManualMainExecutor main;
    std::vector<std::string> record;
    std::function<void()> menuAction;
    bool controllerOwnsSettings = false;
};

TEST_F(AppDelegateLaunchTest, LaunchingBuildsAndStartsTheControllerThenSaysLaunched) {
    testing::LogCapture log;
    AppDelegate delegate(builders(), lookup({}));
    delegate.openSettings(); // before launching: nothing
    EXPECT_FALSE(delegate.notchController());

    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(record, (std::vector<std::string>{"menu", "settings", "controller", "start"}));
    EXPECT_TRUE(controllerOwnsSettings);
    ASSERT_TRUE(delegate.notchController());
    // Stops the test on any other count, since the lines below index both records.
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].message, "Controller started");
    EXPECT_EQ(log.records()[1].category, LogCategory::app);
    EXPECT_EQ(log.records()[1].level, LogLevel::info);
    EXPECT_EQ(log.records()[1].message, "Launched");

    // The menu's settings entry reaches the controller.
    ASSERT_TRUE(menuAction);
    menuAction();
    delegate.openSettings();
    EXPECT_EQ(record.back(), "settings window");
    // One from the menu's action and one from the direct call; the call made before launching
    // added none.
    EXPECT_EQ(std::count(record.begin(), record.end(), "settings window"), 2);
}

TEST_F(AppDelegateLaunchTest, ATestHostLaunchBuildsNothingAndSaysNothing) {
    testing::LogCapture log;
    AppDelegate delegate(builders(), lookup({{"XCTestSessionIdentifier", ""}}));
    delegate.applicationDidFinishLaunching();
    delegate.openSettings();
    // Not even "menu" was recorded, so no builder ran at all, although the session variable is set
    // but empty.
    EXPECT_TRUE(record.empty());
    EXPECT_FALSE(delegate.notchController());
    EXPECT_TRUE(log.records().empty());
}

} // namespace
} // namespace corvane
