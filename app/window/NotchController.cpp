#include "app/window/NotchController.h"

#include "app/following/FollowList.h"
#include "app/window/NotchControllerMaker.h"
#include "engine/base/Log.h"
#include "engine/base/RawValueEnum.h"
#include "engine/scheduling/SnapshotCache.h"
#include "platform/layers/MediaClock.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace corvane {

namespace {

// The keyring's service name for the user's secrets.
constexpr std::string_view keyringService = "com.corvane.app";

} // namespace

std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings,
                                                   std::unique_ptr<NotchPlatform> platform) {
    return std::make_unique<NotchController>(std::move(settings), std::move(platform));
}

NotchController* NotchController::alive(const WeakSelf& self) {
    const std::shared_ptr<NotchController*> strong = self.lock();
    return strong ? *strong : nullptr;
}

std::string NotchController::userAgent(const std::string& version) {
    return "Lumaro/" + (version.empty() ? std::string("0") : version) + " (Linux)";
}

NotchController::NotchController(std::unique_ptr<AppSettings> settings,
                                 std::unique_ptr<NotchPlatform> platform)
    : m_platform(std::move(platform)) {
    NotchPlatform& system = *m_platform;
    TimerService& timers = system.timers();
    const TextRasterizer& text = system.text();
    const std::shared_ptr<MainExecutor> mainExecutor = system.mainExecutor();
    const AppFiles::Environment files = system.files();

    // The order below is the order of construction.
    m_panel = system.makePanel();
    m_bandTicker = std::make_unique<TickerRenderer>(text, timers);
    m_leftTicker = std::make_unique<TickerRenderer>(text, timers);
    m_rightTicker = std::make_unique<TickerRenderer>(text, timers);
    m_stripTicker = std::make_unique<TickerRenderer>(text, timers);
    m_takeover = std::make_unique<TakeoverRenderer>(text, timers);
    m_panelList = std::make_unique<PanelRenderer>();
    m_screens = system.makeScreens();
    m_spaces = std::make_unique<SpaceMonitor>(system.makeDesktopWindows(), timers);
    m_style = ShapeStyle{};
    m_feed = std::make_unique<Feed>(
        SnapshotCache(AppFiles::directory(AppFiles::Folder::caches, files) / AppFiles::tickerCacheFile),
        AppFiles::directory(AppFiles::Folder::applicationSupport, files) / AppFiles::usageFile, mainExecutor);
    m_lifecycle = std::make_unique<LifecycleMonitor>(system.makeLifecycleWatchers(), system.isLowPower());
    m_secrets = std::make_unique<Secrets>(system.makeSecretStore(std::string(keyringService)), mainExecutor);
    m_appliedLowPower = system.isLowPower();
    m_notifier = system.makeNotifier();
    m_alertPlanner = AlertPlanner{};
    m_settings = std::move(settings);
    m_appliedDemoMode = m_settings->demoMode();
    // One transport for both searches; the sources get their own.
    m_searchTransport = system.makeTransport(userAgent(system.version()));
    m_followSearch = std::make_unique<FollowSearch>(m_searchTransport, mainExecutor, timers);
    m_symbolSearch = std::make_unique<SymbolSearch>(
        m_searchTransport, AppFiles::directory(AppFiles::Folder::caches, files) / AppFiles::instrumentsFile,
        system.now(), mainExecutor);
    m_settingsModel =
        std::make_unique<SettingsModel>(*m_settings, *m_secrets, *m_followSearch, *m_symbolSearch);
    m_settingsWindow = system.makeSettingsWindow(*m_settingsModel);
    m_notchView = std::make_unique<NotchView>(
        std::vector<LayerPtr>{m_bandTicker->layer(), m_leftTicker->layer(), m_rightTicker->layer(),
                              m_takeover->layer(), m_stripTicker->layer(), m_panelList->layer()},
        timers);
    m_pointer = std::make_unique<PointerTracker>(*m_panel);
    m_panel->setContentView(*m_notchView);

    const WeakSelf self = weakSelf();
    m_notchView->onPointerMoved = [self] {
        if (NotchController* controller = alive(self))
            controller->m_pointer->replay();
    };
    m_notchView->onClick = [self](Point point) {
        if (NotchController* controller = alive(self))
            controller->clicked(point);
    };
    m_notchView->onRightClick = [self](Point point, const NotchView::MouseEvent& event) {
        if (NotchController* controller = alive(self))
            controller->showMenu(point, event);
    };
    m_notchView->onScroll = [self](double amount) {
        NotchController* controller = alive(self);
        if (controller && controller->m_hover.phase == HoverMachine::Phase::expanded)
            controller->m_panelList->scroll(amount);
    };
    m_menuTarget.onChoose = [self](const MenuEntry::Action& action) {
        if (NotchController* controller = alive(self))
            controller->perform(action);
    };
    m_pointer->onMove = [self](Point point) {
        if (NotchController* controller = alive(self))
            controller->pointerMoved(point);
    };
    m_screens->onChange = [self] {
        if (NotchController* controller = alive(self))
            controller->relayout();
    };
    m_spaces->onChange = [self] {
        if (NotchController* controller = alive(self))
            controller->relayout();
    };
    m_spaces->target = [self]() -> std::optional<SpaceMonitor::Target> {
        if (NotchController* controller = alive(self))
            return controller->spaceTarget();
        return std::nullopt;
    };
    m_feed->onUpdate = [self](const Feed::Update& update) {
        if (NotchController* controller = alive(self))
            controller->show(update);
    };
    m_secrets->onChange = [self] {
        if (NotchController* controller = alive(self))
            controller->updateFeed();
    };
    m_lifecycle->onChange = [self] {
        if (NotchController* controller = alive(self))
            controller->lifecycleChanged();
    };
    m_settingsModel->onShowWelcome = [self] {
        if (NotchController* controller = alive(self))
            controller->showWelcome();
    };
    m_settingsModel->onSetNotifications = [self](bool enabled) {
        if (NotchController* controller = alive(self))
            controller->setNotifications(enabled);
    };
    m_settingsModel->onTestNotification = [self] {
        if (NotchController* controller = alive(self))
            controller->sendTestNotification();
    };
    m_settingsModel->onOpenNotificationSettings = [self] {
        if (NotchController* controller = alive(self))
            controller->m_notifier->openSystemSettings();
    };
}

NotchController::~NotchController() = default;

void NotchController::start() {
    m_screens->start();
    relayout();
    m_pointer->start();
    m_spaces->start();
    observeOcclusion();
    observeSettings();
    m_lifecycle->start();
    m_feed->start();
    updateFeed();
    loadQuotes();
    if (!m_settings->hasCompletedOnboarding())
        showWelcome();
    if (m_settings->notificationsEnabled() && !m_notifier->isStarted())
        m_notifier->start();
}

void NotchController::openSettings(std::optional<SettingsModel::Tab> tab) {
    refreshSettingsModel();
    m_settingsWindow->show(tab);
}

// MARK: - Layout

NotchLayout::Options NotchController::layoutOptions() const {
    return {
        .placement = m_settings->placement(),
        .bandReach = m_settings->bandReach(),
        .fullScreenBehavior = m_settings->fullScreenBehavior(),
        .nonNotchBehavior = m_settings->nonNotchBehavior(),
        .stripWidth = m_settings->stripWidth(),
        .isFullScreen = m_spaces->isFullScreen(),
    };
}

void NotchController::relayout() {
    const std::optional<ScreenSource::Screen> screen = m_screens->target();
    const NotchLayout::Options options = layoutOptions();
    const NotchLayout::Outcome outcome =
        NotchLayout::make(screen ? std::optional(screen->metrics) : std::nullopt, options, m_style);
    if (const HideReason* reason = std::get_if<HideReason>(&outcome)) {
        hide(*reason);
        return;
    }
    const NotchPlacement& placed = std::get<NotchPlacement>(outcome);
    m_style = placed.style;
    m_hover.restsInStrip = options.placement == Placement::belowNotch;
    if (m_hover.restsInStrip && m_hover.phase == HoverMachine::Phase::resting)
        m_hover.phase = HoverMachine::Phase::peeking;
    m_hover.expandsOnHover = m_settings->expandOnHover();

    if (m_layout && *m_layout == placed.layout && !m_isHidden && m_panel->isVisible())
        return;
    const std::optional<NotchLayout> previous = std::exchange(m_layout, placed.layout);
    m_panel->setFrame(placed.layout.frame);
    m_restingPath = path(placed.layout.resting);
    m_peekPath = path(placed.layout.peek);
    m_notchView->setCover(Path::rect(placed.cover));
    configureTickers();
    m_isHidden = false;
    m_panel->orderFrontRegardless();
    present(placed.layout.springsFrom(previous, m_shown.has_value()));
    m_pointer->replay();
    updatePaused();
    Log::window().info(NotchLayout::logLine(placed, screen ? screen->name : std::string(), options));
}

std::optional<SpaceMonitor::Target> NotchController::spaceTarget() const {
    const std::optional<ScreenSource::Screen> screen = m_screens->target();
    return NotchLayout::spaceTarget(screen ? std::optional(screen->metrics) : std::nullopt);
}

// MARK: - Outline

Path NotchController::path(const ShapeState& state) const {
    return m_layout ? m_layout->path(state, m_style) : Path();
}

std::optional<ShapeState> NotchController::currentShape() const {
    if (!m_morph)
        return m_shown;
    return m_morph->shapeAt(currentMediaTime());
}

void NotchController::present(bool animated) {
    if (!m_layout)
        return;
    using Phase = HoverMachine::Phase;
    const Phase phase = m_hover.phase;
    const bool hasWelcome = m_onboarding != nullptr;

    ShapeState target;
    if (hasWelcome) {
        target = NotchLayout::welcomeShape(m_onboarding->height());
    } else if (phase == Phase::resting) {
        target = m_layout->resting;
    } else if (phase == Phase::peeking) {
        target = m_layout->peek;
    } else {
        refreshPanel();
        const Size plan = m_panelList->planSize();
        target = {0, 0, plan.width, plan.height};
    }

    const std::optional<ShapeState> current = currentShape();
    if (animated && current && *current != target) {
        ShapeMorph morph{*current, target, currentMediaTime()};
        std::vector<Path> paths;
        for (const ShapeState& frame : morph.frames())
            paths.push_back(path(frame));
        m_notchView->animateShape(paths, ShapeMorph::duration());
        m_morph = morph;
    } else {
        m_notchView->showShape(path(target));
        m_morph.reset();
    }
    m_shown = target;

    // At rest no part of the window takes clicks.
    const std::optional<Path> interactive =
        phase != Phase::resting || hasWelcome ? std::optional(path(target)) : std::nullopt;
    m_notchView->interactivePath = interactive;
    m_pointer->interactiveShape = interactive;
    m_pointer->refresh();

    const bool out = phase != Phase::resting;
    if (m_wasPeeking != out) {
        feedTickers({});
        // The strip starts afresh each time it comes out.
        if (out && m_settings->placement() == Placement::band)
            m_stripTicker->rebuild();
        m_wasPeeking = out;
    }

    if (phase != Phase::resting || hasWelcome)
        m_takeover->cancel();

    const bool isSplit = m_plan.arrangement.is<RowPlan::Arrangement::Split>();
    const bool lanesShow = phase == Phase::resting && !hasWelcome && !m_takeover->isPlaying();
    m_stripTicker->setVisible(phase == Phase::peeking && !hasWelcome, animated);
    m_panelList->setVisible(phase == Phase::expanded && !hasWelcome, animated);
    m_bandTicker->setVisible(lanesShow && !isSplit, animated);
    m_leftTicker->setVisible(lanesShow && isSplit, animated);
    m_rightTicker->setVisible(lanesShow && isSplit, animated);

    if (m_onboardingHost)
        m_onboardingHost->setFrame(m_layout->welcomeCardFrame(
            m_onboarding ? m_onboarding->height() : NotchLayout::welcomeCardDefaultHeight));

    updatePolling();
}

void NotchController::hide(HideReason reason) {
    if (m_isHidden)
        return;
    m_isHidden = true;
    m_hover.phase = m_hover.restPhase();
    m_hover.pending.reset();
    cancelHoverTimers();
    m_panel->orderOut();
    m_pointer->interactiveShape.reset();
    m_pointer->refresh();
    updatePaused();
    Log::window().info(NotchLayout::hiddenLogLine(reason));
}

// MARK: - Settings

void NotchController::observeSettings() {
    using Key = AppSettings::Key;
    observeGroup(
        {Key::placement, Key::bandReach, Key::fullScreenBehavior, Key::stripWidth, Key::nonNotchBehavior},
        [](NotchController& controller) { controller.relayout(); });
    observeGroup({Key::tickerMode, Key::scrollSpeed, Key::pageInterval, Key::pinnedItemID, Key::pinnedSide,
                  Key::threadLayout, Key::leftLane, Key::rightLane, Key::showDailyQuote},
                 [](NotchController& controller) {
                     controller.replan();
                     controller.configureTickers();
                     controller.feedTickers({});
                 });
    observeGroup(
        {Key::demoMode, Key::showSports, Key::showMarkets, Key::watchlist}, [](NotchController& controller) {
            controller.updateFeed();
            const bool demoMode = controller.m_settings->demoMode();
            if (demoMode == controller.m_appliedDemoMode)
                return;
            controller.m_appliedDemoMode = demoMode;
            controller.m_feed->setMode(controller.m_settings->refreshMode());
            controller.syncPreferences();
            controller.replan();
            controller.configureTickers();
            controller.feedTickers({});
            if (controller.m_hover.phase == HoverMachine::Phase::expanded && controller.refreshPanel())
                controller.present(true);
        });
    observeGroup({Key::refreshMode}, [](NotchController& controller) {
        controller.m_feed->setMode(controller.m_settings->refreshMode());
        controller.refreshSettingsModel();
    });
    observeGroup(
        {Key::favouriteIDs, Key::expandOnHover, Key::mutedPulseKinds, Key::follows, Key::hiddenItems},
        [](NotchController& controller) {
            controller.m_hover.expandsOnHover = controller.m_settings->expandOnHover();
            controller.syncPreferences();
            if (FollowList::forProviders(controller.m_settings->follows()) != controller.m_appliedFollows)
                controller.updateFeed();
        });
    syncPreferences();
}

void NotchController::observeGroup(std::vector<AppSettings::Key> keys,
                                   std::function<void(NotchController&)> reaction) {
    // A change of any key of the group starts one reaction on a later turn of
    // the main loop; changes until it runs are covered by it, since it reads
    // the values as they are then.
    auto pending = std::make_shared<bool>(false);
    const WeakSelf self = weakSelf();
    const std::shared_ptr<MainExecutor> mainExecutor = m_platform->mainExecutor();
    m_observations.push_back(m_settings->observe([=](AppSettings::Key key) {
        if (*pending || std::find(keys.begin(), keys.end(), key) == keys.end())
            return;
        *pending = true;
        mainExecutor->post([self, pending, reaction] {
            *pending = false;
            if (NotchController* controller = alive(self))
                reaction(*controller);
        });
    }));
}

// Operations that the feed, the lanes, the hover logic, the menus, the welcome
// card, the notifications and the panel fill in; until then they do nothing.

void NotchController::updateFeed() {}

void NotchController::show(const Feed::Update&) {}

void NotchController::loadQuotes() {}

void NotchController::updatePaused() {}

void NotchController::lifecycleChanged() {}

void NotchController::observeOcclusion() {}

void NotchController::syncPreferences() {}

void NotchController::refreshSettingsModel() {}

void NotchController::replan() {}

void NotchController::configureTickers() {}

void NotchController::feedTickers(const std::vector<ChangeDetector::Pulse>&) {}

void NotchController::pointerMoved(Point) {}

void NotchController::cancelHoverTimers() {
    m_hoverTimer.reset();
    m_pollTimer.reset();
}

void NotchController::updatePolling() {}

void NotchController::clicked(Point) {}

void NotchController::showMenu(Point, const NotchView::MouseEvent&) {}

void NotchController::perform(const MenuEntry::Action&) {}

void NotchController::showWelcome() {}

void NotchController::setNotifications(bool) {}

void NotchController::sendTestNotification() {}

bool NotchController::refreshPanel() {
    return false;
}

} // namespace corvane
