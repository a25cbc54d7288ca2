#pragma once

#include "app/window/NotchController.h"

#include "engine/async/Async.h"
#include "platform/defaults/DefaultsStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/persistence/MemorySecretStore.h"
#include "tests/support/text/FakeTextRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The notch controller over fakes of every system service it uses, shared by
// the controller's test files.
namespace corvane::windowtest {

// The controllers' feeds run schedulers on the shared pool, whose last commands
// may still be running when a test ends. Once every test has run the pool stops
// and its threads are joined, so no pass is left composing while the process
// takes its statics (the time-zone database among them) down.
class SharedPoolShutdown final : public ::testing::Environment {
public:
    void TearDown() override {
        sharedPool().stop();
        sharedPool().join();
    }
};

inline ::testing::Environment* const sharedPoolShutdown =
    ::testing::AddGlobalTestEnvironment(new SharedPoolShutdown);

using testing::LogCapture;
using testing::ManualMainExecutor;
using testing::ManualMediaClock;
using testing::ManualTimerService;
using Phase = HoverMachine::Phase;

constexpr Instant testNow(725760000.0); // 2024-01-01T00:00:00Z

// A laptop panel with a camera housing: 1512 × 982 points at scale 2, the top
// row 32 points tall, 650 points of menu bar left and right of the notch.
inline ScreenMetrics notchedScreen() {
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
inline ScreenMetrics plainScreen() {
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
    bool isExposed() const override { return visible && !covered; }
    void setDrawingHeld(bool held) override { drawingHeld = held; }
    Subscription observeExposure(std::function<void()> onChange) override {
        return exposure.add(std::move(onChange));
    }
    Point mouseLocation() const override { return mouse; }
    bool isMouseButtonDown() const override { return buttonDown; }
    Subscription observeMouseEvents(std::function<void()> onEvent) override {
        return mouseEvents.add(std::move(onEvent));
    }
    void quietMouseEvents(double seconds) override { quiet = seconds; }
    void setIgnoresMouseEvents(bool ignores) override { ignoresMouseEvents = ignores; }
    void popUpMenu(const std::vector<MenuTarget::Item>& items, Point location,
                   const std::function<void(int)>& chosen) override {
        menus.push_back({items, location});
        // The pointer may go anywhere while the menu is up.
        if (duringMenu)
            duringMenu();
        for (const MenuTarget::Item& item : items)
            if (item.tag && item.title == choice)
                chosen(*item.tag);
    }

    // Moves the pointer to `point` (screen space) as the desktop reports it.
    void movePointer(Point point) {
        mouse = point;
        mouseEvents.notify();
    }

    // Covers or uncovers the whole window, as another one would.
    void cover(bool isCovered) {
        covered = isCovered;
        exposure.notify();
    }

    NotchView* contentView = nullptr;
    bool visible = false;
    bool covered = false;
    bool drawingHeld = false;
    ObserverList<> exposure;
    int orderedFront = 0;
    int orderedOut = 0;
    int frameChanges = 0;
    Point mouse{-100, -100};
    bool buttonDown = false;
    ObserverList<> mouseEvents;
    // The last quiet time asked for.
    double quiet = 0;
    bool ignoresMouseEvents = true;
    // The menus popped up, and the title of the item the user chooses in them.
    struct Menu {
        std::vector<MenuTarget::Item> items;
        Point location;
    };
    std::vector<Menu> menus;
    std::string choice;
    std::function<void()> duringMenu;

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
    Status status() const override { return currentStatus; }
    bool isStarted() const override { return starts > 0; }
    void start() override { ++starts; }
    void refreshStatus(std::function<void(Status)> done) override {
        ++statusRefreshes;
        done(Status::allowed);
    }
    void requestPermission(std::function<void(bool)> done) override {
        currentStatus = grants ? Status::allowed : Status::denied;
        done(grants);
    }
    void post(const std::vector<AlertNote>& notes, bool sound) override { posts.push_back({notes, sound}); }
    void openSystemSettings() override { ++settingsOpened; }

    struct Post {
        std::vector<AlertNote> notes;
        bool sound = false;
    };
    std::vector<Post> posts;
    // How the user answers the permission request.
    bool grants = true;
    Status currentStatus = Status::unknown;
    int starts = 0;
    int settingsOpened = 0;
    int statusRefreshes = 0;
};

class FakeSettingsWindow final : public SettingsWindowController {
public:
    bool isWindowVisible() const override { return !tabs.empty(); }
    void show(std::optional<SettingsModel::Tab> tab) override { tabs.push_back(tab); }

    std::vector<std::optional<SettingsModel::Tab>> tabs;
};

// The welcome card's view: a layer, and the frames the window gave it.
class FakeOnboardingHost final : public OnboardingHostingView {
public:
    explicit FakeOnboardingHost(OnboardingModel& model)
        : model(model) {}

    const LayerPtr& layer() const override { return m_layer; }
    void setFrame(const Rect& frame) override { frames.push_back(frame); }

    OnboardingModel& model;
    std::vector<Rect> frames;

private:
    LayerPtr m_layer = Layer::make();
};

// The program's folders inside `folder`.
inline AppFiles::Environment filesIn(const testing::TemporaryFolder& folder) {
    const std::string base = folder.path().string();
    return {base + "/cache", base + "/data", base + "/config", base};
}

// A sports item of the strip with the text `line`.
inline TickerItem tickerItem(const std::string& id, const std::string& category = "sports",
                             const std::string& line = "Item") {
    TickerItem item;
    item.id = id;
    item.source = category == "markets" ? "demo-markets" : "demo";
    item.category = ItemCategory(category);
    item.group = TickerItem::Group::live;
    item.text.line = {{line, TextSegment::Emphasis::primary}};
    item.text.label = line;
    item.text.value = line;
    item.updatedAt = testNow;
    return item;
}

// A keyring over a memory store whose reads wait while it is held, as a slow
// keyring would. Reads from any thread.
class SlowKeyring final : public SecretStore {
public:
    explicit SlowKeyring(std::map<std::string, std::string> stored)
        : m_store(std::move(stored)) {}

    std::optional<std::string> read(const std::string& account) override {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_isHeld; });
        lock.unlock();
        return m_store.read(account);
    }
    void save(const std::string& value, const std::string& account) override { m_store.save(value, account); }
    void delete_(const std::string& account) override { m_store.delete_(account); }

    void hold() {
        std::lock_guard lock(m_mutex);
        m_isHeld = true;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_isHeld = false;
        }
        m_released.notify_all();
    }

private:
    testing::MemorySecretStore m_store;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isHeld = false;
};

// The system's state as the desktop's services would report it.
class FakeWatcher final : public LifecycleWatcher {
public:
    void start(Reports given) override { reports = std::move(given); }

    Reports reports;
};

// What the fixture keeps of the parts it hands to the controller.
struct Parts {
    FakePanel* panel = nullptr;
    FakeScreens* screens = nullptr;
    FakeDesktop* desktop = nullptr;
    FakeNotifier* notifier = nullptr;
    FakeSettingsWindow* settingsWindow = nullptr;
    std::shared_ptr<testing::ScriptedTransport> transport;
    FakeWatcher* watcher = nullptr;
    std::shared_ptr<SlowKeyring> keyring;
    std::vector<std::string> made; // the makers called, in order
    std::string userAgent;
    // The links opened, and how often the program was asked to end.
    std::vector<std::string> opened;
    int terminations = 0;
    // What the keyring holds when the controller is made.
    std::map<std::string, std::string> secrets;
    // The welcome cards' views made, in order; each lives while its card does.
    std::vector<FakeOnboardingHost*> onboardingHosts;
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
    AppFiles::Environment files() override { return filesIn(m_folder); }
    std::string version() override { return "1.4"; }
    bool isLowPower() override { return lowPower; }
    void openURL(const Url& url) override { m_parts.opened.push_back(url.string()); }
    void terminate() override { ++m_parts.terminations; }

    std::unique_ptr<NotchPanel> makePanel() override { return made("panel", m_parts.panel); }
    std::unique_ptr<ScreenSource> makeScreens() override { return made("screens", m_parts.screens); }
    std::unique_ptr<DesktopWindows> makeDesktopWindows() override {
        m_parts.made.push_back("desktop");
        auto desktop = std::make_unique<FakeDesktop>(m_fullScreen);
        m_parts.desktop = desktop.get();
        return desktop;
    }
    std::vector<std::unique_ptr<LifecycleWatcher>> makeLifecycleWatchers() override {
        m_parts.made.push_back("lifecycle");
        auto watcher = std::make_unique<FakeWatcher>();
        m_parts.watcher = watcher.get();
        std::vector<std::unique_ptr<LifecycleWatcher>> watchers;
        watchers.push_back(std::move(watcher));
        return watchers;
    }
    std::shared_ptr<SecretStore> makeSecretStore(const std::string& service) override {
        m_parts.made.push_back("keyring " + service);
        m_parts.keyring = std::make_shared<SlowKeyring>(m_parts.secrets);
        return m_parts.keyring;
    }
    std::unique_ptr<AlertNotifier> makeNotifier() override {
        if (notifierMaker) {
            m_parts.made.push_back("notifier");
            return notifierMaker();
        }
        return made("notifier", m_parts.notifier);
    }
    std::shared_ptr<HTTPTransport> makeTransport(const std::string& userAgent) override {
        m_parts.made.push_back("transport");
        m_parts.userAgent = userAgent;
        m_parts.transport = std::make_shared<testing::ScriptedTransport>();
        return m_parts.transport;
    }
    std::unique_ptr<SettingsWindowController> makeSettingsWindow(SettingsModel&) override {
        return made("settings window", m_parts.settingsWindow);
    }
    std::unique_ptr<OnboardingHostingView> makeOnboardingHost(OnboardingModel& model) override {
        auto host = std::make_unique<FakeOnboardingHost>(model);
        m_parts.onboardingHosts.push_back(host.get());
        return host;
    }

    bool lowPower = false;
    // Makes the notifier in place of the fake, when set.
    std::function<std::unique_ptr<AlertNotifier>()> notifierMaker;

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
    testing::FakeTextRasterizer m_text;
};

class NotchControllerTest : public ::testing::Test {
protected:
    NotchControllerTest() { store = std::make_unique<DefaultsStore>(folder.path() / "settings.json"); }
    ~NotchControllerTest() override {
        // A keyring read waiting on a held keyring would hold up the controller's end.
        if (parts.keyring)
            parts.keyring->release();
        controller.reset();
    }

    // The settings as a user left them, then the controller over them.
    NotchController& make(const std::function<void(AppSettings&)>& configure = {}, bool lowPower = false) {
        auto settings = std::make_unique<AppSettings>(*store, *main, [] { return testNow; });
        settings->setHasCompletedOnboarding(true);
        if (configure)
            configure(*settings);
        main->drain();
        auto platform = std::make_unique<FakePlatform>(parts, main, timers, folder, fullScreen);
        platform->lowPower = lowPower;
        platform->notifierMaker = notifierMaker;
        controller = std::make_unique<NotchController>(std::move(settings), std::move(platform));
        return *controller;
    }

    NotchController& started(const std::function<void(AppSettings&)>& configure = {}) {
        make(configure).start();
        main->drain();
        return *controller;
    }

    // Runs the main thread's tasks, those other threads post included, until
    // `done` holds; false when it does not within a generous while.
    bool settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            main->drain();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            main->waitForTasks(1, std::chrono::milliseconds(20));
        }
    }

    // Started, with the feed's files and the quotes read and the first
    // configuration applied.
    NotchController& running(const std::function<void(AppSettings&)>& configure = {}) {
        started(configure);
        EXPECT_TRUE(settle([this] {
            return !controller->feed().isLoading() && !controller->isWaitingForSecrets() &&
                   !controller->quotes().empty();
        }));
        return *controller;
    }

    // Hands `update` to the controller as the feed does.
    void deliver(Feed::Update update) { controller->feed().onUpdate(update); }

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
    // The notifier the controller gets in place of the fake, when set.
    std::function<std::unique_ptr<AlertNotifier>()> notifierMaker;
    Parts parts;
    std::unique_ptr<NotchController> controller;
};

} // namespace corvane::windowtest
