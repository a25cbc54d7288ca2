#include "app/window/NotchController.h"

#include "app/window/ShapeMorph.h"
#include "platform/defaults/DefaultsStore.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/persistence/MemorySecretStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::LogCapture;
using testing::ManualMainExecutor;
using testing::ManualMediaClock;
using testing::ManualTimerService;
using Phase = HoverMachine::Phase;

constexpr Instant testNow(725760000.0); // 2024-01-01T00:00:00Z

// A laptop panel with a camera housing: 1512 × 982 points at scale 2, the top
// row 32 points tall, 650 points of menu bar left and right of the notch.
ScreenMetrics notchedScreen() {
    ScreenMetrics metrics;
    metrics.frame = {0, 0, 1512, 982};
    metrics.visibleFrame = {0, 0, 1512, 950};
    metrics.safeAreaTop = 32;
    metrics.auxiliaryLeftWidth = 650;
    metrics.auxiliaryRightWidth = 650;
    metrics.backingScale = 2;
    return metrics;
}

// A screen without a camera housing, whose top bar is 28 points tall.
ScreenMetrics plainScreen() {
    ScreenMetrics metrics;
    metrics.frame = {0, 0, 1920, 1080};
    metrics.visibleFrame = {0, 0, 1920, 1052};
    metrics.backingScale = 1;
    return metrics;
}

class FakePanel final : public NotchPanel {
public:
    void setContentView(NotchView& view) override { contentView = &view; }
    Rect frame() const override { return m_frame; }
    void setFrame(const Rect& frame) override {
        m_frame = frame;
        ++frameChanges;
    }
    void orderFrontRegardless() override {
        visible = true;
        ++orderedFront;
    }
    void orderOut() override {
        visible = false;
        ++orderedOut;
    }
    bool isVisible() const override { return visible; }
    Point mouseLocation() const override { return mouse; }

    NotchView* contentView = nullptr;
    bool visible = false;
    int orderedFront = 0;
    int orderedOut = 0;
    int frameChanges = 0;
    Point mouse{-100, -100};

private:
    Rect m_frame;
};

class FakeScreens final : public ScreenSource {
public:
    void start() override { ++starts; }
    std::optional<Screen> target() const override { return screen; }

    std::optional<Screen> screen = Screen{"eDP-1", notchedScreen()};
    int starts = 0;
};

// A desktop with one application that may show full screen on the whole panel.
class FakeDesktop final : public DesktopWindows {
public:
    explicit FakeDesktop(const bool& fullScreen)
        : m_fullScreen(fullScreen) {}

    void watch(std::function<void(Event)> onEvent) override { events = std::move(onEvent); }
    std::optional<double> primaryScreenHeight() const override { return 982; }
    std::vector<FullScreenDetector::Window> onScreenWindows() override {
        if (!m_fullScreen)
            return {};
        return {{0, Rect(0, 0, 1512, 982), "Player"}};
    }
    uint64_t presentationOptions(const Rect&) override { return m_fullScreen ? fullScreenPresentation : 0; }

    std::function<void(Event)> events;

private:
    const bool& m_fullScreen;
};

class FakeNotifier final : public AlertNotifier {
public:
    Status status() const override { return Status::unknown; }
    bool isStarted() const override { return starts > 0; }
    void start() override { ++starts; }
    void refreshStatus(std::function<void(Status)> done) override { done(Status::allowed); }
    void requestPermission(std::function<void(bool)> done) override { done(true); }
    void post(const std::vector<AlertNote>&, bool) override {}
    void openSystemSettings() override { ++settingsOpened; }

    int starts = 0;
    int settingsOpened = 0;
};

class FakeSettingsWindow final : public SettingsWindowController {
public:
    bool isWindowVisible() const override { return !tabs.empty(); }
    void show(std::optional<SettingsModel::Tab> tab) override { tabs.push_back(tab); }

    std::vector<std::optional<SettingsModel::Tab>> tabs;
};

// Text one point wide per byte, drawn as nothing.
class FakeText final : public TextRasterizer {
    RenderedText renderLine(const TextLine& segments, double height, double scale,
                            const RenderOptions&) const override {
        const double width = measureLine(segments, TextFont::standard(), 0);
        const auto image = std::make_shared<Image>(std::max(1, static_cast<int>(width * scale)),
                                                   std::max(1, static_cast<int>(height * scale)), true);
        return {image, image, Size{width, height}};
    }
    double measureLine(const TextLine& segments, const TextFont&, double) const override {
        double width = 0;
        for (const auto& segment : segments)
            width += static_cast<double>(segment.text.size());
        return width;
    }
    double fontCapHeight(const TextFont&) const override { return 8; }
};

// What the fixture keeps of the parts it hands to the controller.
struct Parts {
    FakePanel* panel = nullptr;
    FakeScreens* screens = nullptr;
    FakeDesktop* desktop = nullptr;
    FakeNotifier* notifier = nullptr;
    FakeSettingsWindow* settingsWindow = nullptr;
    std::shared_ptr<testing::ScriptedTransport> transport;
    std::vector<std::string> made; // the makers called, in order
    std::string userAgent;
};

class FakePlatform final : public NotchPlatform {
public:
    FakePlatform(Parts& parts, std::shared_ptr<MainExecutor> main, TimerService& timers,
                 const testing::TemporaryFolder& folder, const bool& fullScreen)
        : m_parts(parts)
        , m_main(std::move(main))
        , m_timers(timers)
        , m_folder(folder)
        , m_fullScreen(fullScreen) {}

    std::shared_ptr<MainExecutor> mainExecutor() override { return m_main; }
    TimerService& timers() override { return m_timers; }
    const TextRasterizer& text() override { return m_text; }
    NowFunction now() override {
        return [] {
            return testNow;
        };
    }
    AppFiles::Environment files() override {
        const std::string base = m_folder.path().string();
        return {base + "/cache", base + "/data", base + "/config", base};
    }
    std::string version() override { return "1.4"; }
    bool isLowPower() override { return lowPower; }

    std::unique_ptr<NotchPanel> makePanel() override { return made("panel", m_parts.panel); }
    std::unique_ptr<ScreenSource> makeScreens() override { return made("screens", m_parts.screens); }
    std::unique_ptr<DesktopWindows> makeDesktopWindows() override {
        m_parts.made.push_back("desktop");
        auto desktop = std::make_unique<FakeDesktop>(m_fullScreen);
        m_parts.desktop = desktop.get();
        return desktop;
    }
    std::vector<std::unique_ptr<LifecycleMonitor::Watcher>> makeLifecycleWatchers() override {
        m_parts.made.push_back("lifecycle");
        return {};
    }
    std::shared_ptr<SecretStore> makeSecretStore(const std::string& service) override {
        m_parts.made.push_back("keyring " + service);
        return std::make_shared<testing::MemorySecretStore>();
    }
    std::unique_ptr<AlertNotifier> makeNotifier() override { return made("notifier", m_parts.notifier); }
    std::shared_ptr<HTTPTransport> makeTransport(const std::string& userAgent) override {
        m_parts.made.push_back("transport");
        m_parts.userAgent = userAgent;
        m_parts.transport = std::make_shared<testing::ScriptedTransport>();
        return m_parts.transport;
    }
    std::unique_ptr<SettingsWindowController> makeSettingsWindow(SettingsModel&) override {
        return made("settings window", m_parts.settingsWindow);
    }

    bool lowPower = false;

private:
    template <class Fake>
    std::unique_ptr<Fake> made(const std::string& name, Fake*& kept) {
        m_parts.made.push_back(name);
        auto fake = std::make_unique<Fake>();
        kept = fake.get();
        return fake;
    }

    Parts& m_parts;
    std::shared_ptr<MainExecutor> m_main;
    TimerService& m_timers;
    const testing::TemporaryFolder& m_folder;
    const bool& m_fullScreen;
    FakeText m_text;
};

class NotchControllerTest : public ::testing::Test {
protected:
    NotchControllerTest() { store = std::make_unique<DefaultsStore>(folder.path() / "settings.json"); }

    // The settings as a user left them, then the controller over them.
    NotchController& make(const std::function<void(AppSettings&)>& configure = {}, bool lowPower = false) {
        auto settings = std::make_unique<AppSettings>(*store, *main, [] { return testNow; });
        settings->setHasCompletedOnboarding(true);
        if (configure)
            configure(*settings);
        main->drain();
        auto platform = std::make_unique<FakePlatform>(parts, main, timers, folder, fullScreen);
        platform->lowPower = lowPower;
        controller = std::make_unique<NotchController>(std::move(settings), std::move(platform));
        return *controller;
    }

    NotchController& started(const std::function<void(AppSettings&)>& configure = {}) {
        make(configure).start();
        main->drain();
        return *controller;
    }

    // The window log's placement lines so far.
    std::vector<std::string> placements() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.messages(LogCategory::window))
            if (line.starts_with("Notch "))
                lines.push_back(line);
        return lines;
    }

    ManualMediaClock clock;
    ManualTimerService timers{clock};
    std::shared_ptr<ManualMainExecutor> main = std::make_shared<ManualMainExecutor>();
    testing::TemporaryFolder folder;
    LogCapture log;
    std::unique_ptr<DefaultsStore> store;
    bool fullScreen = false;
    Parts parts;
    std::unique_ptr<NotchController> controller;
};

TEST_F(NotchControllerTest, ConstructionBuildsEverythingInOrderAndShowsNothing) {
    NotchController& notch = make();
    EXPECT_EQ(parts.made,
              (std::vector<std::string>{"panel", "screens", "desktop", "lifecycle", "keyring com.corvane.app",
                                        "notifier", "transport", "settings window"}));
    EXPECT_EQ(parts.userAgent, "Lumaro/1.4 (Linux)");
    // The view stacks band, left, right, takeover, strip and panel list: the
    // takeover covers the row's renderers and lies below the strip and the list.
    EXPECT_EQ(parts.panel->contentView, &notch.notchView());
    EXPECT_EQ(notch.notchView().contentLayer()->sublayers(),
              (std::vector<LayerPtr>{notch.bandTicker().layer(), notch.leftTicker().layer(),
                                     notch.rightTicker().layer(), notch.takeover().layer(),
                                     notch.stripTicker().layer(), notch.panelList().layer()}));
    EXPECT_EQ(notch.style(), ShapeStyle{});
    EXPECT_FALSE(parts.panel->visible);
    EXPECT_EQ(parts.screens->starts, 0);
    EXPECT_FALSE(parts.desktop->events);
    EXPECT_FALSE(notch.layout());
    EXPECT_FALSE(notch.feed().hasSession());
    EXPECT_EQ(parts.notifier->starts, 0);
    EXPECT_TRUE(parts.transport->requests().empty());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(NotchControllerTest, TheUserAgentCarriesTheVersionOrZero) {
    EXPECT_EQ(NotchController::userAgent("1.4"), "Lumaro/1.4 (Linux)");
    EXPECT_EQ(NotchController::userAgent(""), "Lumaro/0 (Linux)");
}

TEST_F(NotchControllerTest, LowPowerBeforeLaunchIsAppliedFromTheStart) {
    EXPECT_TRUE(make({}, true).appliedLowPower());
    EXPECT_TRUE(controller->lifecycle().isLowPower());
}

TEST_F(NotchControllerTest, StartShowsTheWindowOverTheNotchAtRest) {
    NotchController& notch = started();
    EXPECT_EQ(parts.screens->starts, 1);
    EXPECT_TRUE(parts.desktop->events);
    EXPECT_TRUE(parts.panel->visible);
    EXPECT_EQ(parts.panel->frame(), Rect(0, 550, 1512, 432));
    ASSERT_TRUE(notch.layout());
    EXPECT_EQ(notch.layout()->anchor, Rect(650, 400, 212, 32));
    EXPECT_EQ(notch.shown(), (ShapeState{150, 150, 380, 0}));
    EXPECT_FALSE(notch.morph());
    EXPECT_EQ(notch.notchView().shapeLayer()->path(), *notch.restingPath());
    EXPECT_EQ(notch.notchView().coverLayer()->path(), Path::rect({650, 400, 212, 32}));
    // At rest no part of the window takes clicks.
    EXPECT_FALSE(notch.notchView().interactivePath);
    EXPECT_FALSE(notch.pointer().interactiveShape);
    EXPECT_EQ(placements().size(), 1u);
    EXPECT_TRUE(placements().front().starts_with("Notch hardware")) << placements().front();
    EXPECT_TRUE(notch.isHidden() == false);
}

TEST_F(NotchControllerTest, TheNotifierStartsWithTheAppOnlyWhenNotificationsAreOn) {
    started([](AppSettings& settings) { settings.setNotificationsEnabled(true); });
    EXPECT_EQ(parts.notifier->starts, 1);
    controller.reset();
    started([](AppSettings& settings) { settings.setNotificationsEnabled(false); });
    EXPECT_EQ(parts.notifier->starts, 0);
}

TEST_F(NotchControllerTest, RelayoutHidesTheWindowForEachReason) {
    struct Row {
        const char* name;
        std::optional<ScreenSource::Screen> screen;
        std::function<void(AppSettings&)> settings;
        bool fullScreen;
        std::string line;
    };
    const std::vector<Row> rows{
        {"no screen", std::nullopt, {}, false, "Hidden: no screens"},
        {"no notch to use", ScreenSource::Screen{"HDMI-1", plainScreen()},
         [](AppSettings& settings) { settings.setNonNotchBehavior(NonNotchBehavior::hide); }, false,
         "Hidden: screen has no notch"},
        {"a full-screen application", ScreenSource::Screen{"eDP-1", notchedScreen()},
         [](AppSettings& settings) { settings.setFullScreenBehavior(FullScreenBehavior::hide); }, true,
         "Hidden: full-screen app in front"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture lines;
        fullScreen = row.fullScreen;
        NotchController& notch = started(row.settings);
        parts.screens->screen = row.screen;
        notch.relayout();
        notch.relayout();
        EXPECT_TRUE(notch.isHidden());
        EXPECT_FALSE(parts.panel->visible);
        EXPECT_FALSE(notch.pointer().interactiveShape);
        const auto window = lines.messages(LogCategory::window);
        EXPECT_EQ(std::count(window.begin(), window.end(), row.line), 1) << ::testing::PrintToString(window);
        controller.reset();
    }
}

TEST_F(NotchControllerTest, AFullScreenApplicationWidensTheWingsWithASpring) {
    NotchController& notch = started();
    EXPECT_EQ(notch.shown(), (ShapeState{150, 150, 380, 0}));
    fullScreen = true;
    parts.desktop->events(DesktopWindows::Event::applicationActivated);
    // Judged 0.6 s after the activation; the spring then runs for about half a second.
    timers.advance(SpaceMonitor::activationDelays.front() + 0.05);
    EXPECT_EQ(notch.shown(), (ShapeState{650, 650, 380, 0}));
    ASSERT_TRUE(notch.morph());
    EXPECT_EQ(notch.morph()->from, (ShapeState{150, 150, 380, 0}));
    EXPECT_NE(notch.notchView().shapeLayer()->animation(NotchView::morphKey), nullptr);
}

TEST_F(NotchControllerTest, ALayoutThatDidNotChangeLeavesTheWindowAlone) {
    NotchController& notch = started();
    const int front = parts.panel->orderedFront;
    const int frames = parts.panel->frameChanges;
    const uint64_t morphs = notch.notchView().morphCount();
    notch.relayout();
    EXPECT_EQ(parts.panel->orderedFront, front);
    EXPECT_EQ(parts.panel->frameChanges, frames);
    EXPECT_EQ(notch.notchView().morphCount(), morphs);
    EXPECT_EQ(placements().size(), 1u);
}

TEST_F(NotchControllerTest, AfterAHideTheSameLayoutComesBackWithASpring) {
    NotchController& notch = started();
    notch.hover().phase = Phase::peeking;
    notch.present(false);
    notch.hide(HideReason::noScreens);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    EXPECT_FALSE(notch.hover().pending);
    const int front = parts.panel->orderedFront;
    notch.relayout();
    EXPECT_FALSE(notch.isHidden());
    EXPECT_EQ(parts.panel->orderedFront, front + 1);
    // From the strip still on screen back to rest.
    ASSERT_TRUE(notch.morph());
    EXPECT_EQ(notch.morph()->from, notch.layout()->peek);
    EXPECT_EQ(notch.morph()->to, notch.layout()->resting);
}

TEST_F(NotchControllerTest, ANewReachSpringsTheWingsThroughTheSampledOutlines) {
    NotchController& notch = started();
    const double start = clock.now();
    notch.settings().setBandReach(300);
    EXPECT_EQ(placements().size(), 1u); // the reaction waits for the next turn of the main loop
    main->drain();
    ASSERT_EQ(placements().size(), 2u);
    const ShapeMorph expected{{150, 150, 380, 0}, {300, 300, 380, 0}, start};
    EXPECT_EQ(notch.morph(), expected);
    const Animation* morph = notch.notchView().shapeLayer()->animation(NotchView::morphKey);
    ASSERT_NE(morph, nullptr);
    const auto* keyframes = dynamic_cast<const KeyframeAnimation*>(morph);
    ASSERT_NE(keyframes, nullptr);
    EXPECT_EQ(keyframes->values.size(), 58u);
    EXPECT_EQ(keyframes->duration, ShapeMorph::duration());
    EXPECT_EQ(std::get<Path>(keyframes->values.back()), *notch.restingPath());
    // The outline on screen is the spring's blend, and the target once it has settled.
    clock.advance(ShapeMorph::duration() / 4);
    EXPECT_EQ(notch.currentShape(), expected.shapeAt(clock.now()));
    EXPECT_GT(notch.currentShape()->wingLeft, 150);
    clock.advance(ShapeMorph::duration());
    EXPECT_EQ(notch.currentShape(), (ShapeState{300, 300, 380, 0}));
    // Presenting the same outline again sets it at once.
    const uint64_t morphs = notch.notchView().morphCount();
    notch.present(true);
    EXPECT_FALSE(notch.morph());
    EXPECT_EQ(notch.notchView().morphCount(), morphs + 1);
    EXPECT_EQ(notch.notchView().shapeLayer()->animation(NotchView::morphKey), nullptr);
}

TEST_F(NotchControllerTest, APresentationDuringAMorphSpringsOnFromTheOutlineOnScreen) {
    NotchController& notch = started();
    notch.hover().phase = Phase::peeking;
    notch.present(true);
    clock.advance(0.1);
    const ShapeState between = *notch.currentShape();
    notch.hover().phase = Phase::resting;
    notch.present(true);
    ASSERT_TRUE(notch.morph());
    EXPECT_EQ(notch.morph()->from, between);
    EXPECT_EQ(notch.morph()->to, notch.layout()->resting);
}

TEST_F(NotchControllerTest, SeveralLayoutSettingsChangedTogetherGiveOneRelayout) {
    NotchController& notch = started();
    notch.settings().setPlacement(Placement::belowNotch);
    notch.settings().setStripWidth(420);
    main->drain();
    EXPECT_EQ(placements().size(), 2u);
    // Snapped: the strip's width changed.
    EXPECT_FALSE(notch.morph());
    EXPECT_EQ(notch.style().stripWidth, 420);
    // Below the notch the strip is the rest state.
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    EXPECT_TRUE(notch.hover().restsInStrip);
    EXPECT_EQ(notch.layout()->resting, notch.layout()->peek);
    EXPECT_EQ(notch.shown(), (ShapeState{0, 0, 420, 22}));
    // Peeking, the outline takes clicks.
    EXPECT_EQ(notch.notchView().interactivePath, notch.peekPath());
    EXPECT_EQ(notch.pointer().interactiveShape, notch.peekPath());
}

TEST_F(NotchControllerTest, TheRowsRenderersShowOnlyAtRest) {
    NotchController& notch = started();
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 1);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 0);
    notch.hover().phase = Phase::peeking;
    notch.present(false);
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 0);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 1);
    EXPECT_EQ(notch.panelList().layer()->opacity(), 0);
    EXPECT_EQ(notch.wasPeeking(), true);
    notch.hover().phase = Phase::expanded;
    notch.present(false);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 0);
    EXPECT_EQ(notch.panelList().layer()->opacity(), 1);
}

TEST_F(NotchControllerTest, CallbacksDoNothingOnceTheControllerIsGone) {
    NotchController& notch = started();
    const std::function<void()> screensChanged = parts.screens->onChange;
    const auto target = notch.spaces().target;
    ASSERT_TRUE(target());
    EXPECT_EQ(target()->rowHeight, 32);
    // A reaction to a setting is on its way to the main thread.
    notch.settings().setBandReach(200);
    ASSERT_GE(main->pendingCount(), 1u);
    controller.reset();
    main->drain();
    screensChanged();
    EXPECT_FALSE(target());
    EXPECT_EQ(placements().size(), 1u);
}

TEST_F(NotchControllerTest, TheSettingsModelsRequestsReachTheController) {
    NotchController& notch = started();
    notch.settingsModel().onOpenNotificationSettings();
    EXPECT_EQ(parts.notifier->settingsOpened, 1);
    notch.openSettings();
    EXPECT_EQ(parts.settingsWindow->tabs, (std::vector<std::optional<SettingsModel::Tab>>{std::nullopt}));
}

} // namespace
} // namespace corvane
