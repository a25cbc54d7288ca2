/*
 * Runs the notch window as a hub on the main loop: platform events, setting changes and feed
 * updates come in through weak callbacks, and the renderers, the view and the panel are brought in
 * line with them. Items flow from show() through replan() to feedTickers(), and the pointer from
 * pointerMoved() through the hover machine to phaseChanged() and present(). The layout, the row
 * plan and the hover phase are the state these paths share. A change of shape has to be followed
 * by present(), and a change in what decides which rows may move by updatePaused().
 */
#include "app/window/NotchController.h"

#include "app/following/FollowList.h"
#include "app/panel/ContextMenuModel.h"
#include "app/panel/PanelModel.h"
#include "app/panel/PanelRow.h"
#include "app/ticker/Takeover.h"
#include "app/window/LaneConfigurations.h"
#include "app/window/NotchControllerMaker.h"
#include "app/window/NotchLanes.h"
#include "app/window/PlaceholderItem.h"
#include "app/window/TickerMotion.h"
#include "engine/async/Async.h"
#include "engine/base/Calendar.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/RawValueEnum.h"
#include "engine/base/Resources.h"
#include "engine/scheduling/QuotaEstimate.h"
#include "engine/scheduling/SnapshotCache.h"
#include "markets/MarketVocabulary.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"
#include "sports/model/SportEvent.h"
#include "sports/providers/SportsSource.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>

namespace corvane {

namespace {

// The keyring's service name for the user's secrets.
constexpr std::string_view keyringService = "com.corvane.app";

// The pulses of `pulses` whose item is one of `items`, in their order.
std::vector<ChangeDetector::Pulse> pulsesOf(const std::vector<ChangeDetector::Pulse>& pulses,
                                            const std::vector<TickerItem>& items) {
    std::vector<ChangeDetector::Pulse> relevant;
    for (const ChangeDetector::Pulse& pulse : pulses)
        if (std::any_of(items.begin(), items.end(),
                        [&](const TickerItem& item) { return item.id == pulse.itemID; }))
            relevant.push_back(pulse);
    return relevant;
}

} // namespace

std::unique_ptr<AppController> makeNotchController(std::unique_ptr<AppSettings> settings,
                                                   std::unique_ptr<NotchPlatform> platform) {
    return std::make_unique<NotchController>(std::move(settings), std::move(platform));
}

// Null once the shared cell holding the controller's address is gone, so a callback that outlives
// the controller ends without touching it. The lock keeps the cell alive, not the controller, and
// just within this function: use the result at once and do not store it.
NotchController* NotchController::alive(const WeakSelf& self) {
    const std::shared_ptr<NotchController*> strong = self.lock();
    return strong ? *strong : nullptr;
}

// Builds the parts and connects their callbacks; watching and fetching begin in start(). The
// platform parameter is empty once m_platform has taken it, so the clock and the rest are read
// through the member.
NotchController::NotchController(std::unique_ptr<AppSettings> settings,
                                 std::unique_ptr<NotchPlatform> platform)
    : m_platform(std::move(platform))
    , m_now(m_platform->now()) {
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
    m_panelList = std::make_unique<PanelRenderer>(text);
    m_screens = system.makeScreens();
    m_spaces = std::make_unique<SpaceMonitor>(system.makeDesktopWindows(), timers);
    m_style = ShapeStyle{};
    m_feed = std::make_unique<Feed>(
        SnapshotCache(AppFiles::directory(AppFiles::Folder::caches, files) / AppFiles::tickerCacheFile),
        AppFiles::directory(AppFiles::Folder::applicationSupport, files) / AppFiles::usageFile, mainExecutor);
    m_lifecycle = std::make_unique<LifecycleMonitor>(system.makeLifecycleWatchers(), system.isLowPower());
    m_secrets = std::make_unique<Secrets>(system.makeSecretStore(std::string(keyringService)), mainExecutor);
    // The applied values, here and for demo mode below, record what the parts were last set up
    // with. Later notifications compare against them to tell a real flip from an unrelated change.
    m_appliedLowPower = system.isLowPower();
    m_notifier = system.makeNotifier();
    m_alertPlanner = AlertPlanner{};
    m_settings = std::move(settings);
    m_appliedDemoMode = m_settings->demoMode();
    // One transport for both searches; the sources get their own.
    m_searchTransport = system.makeTransport(SourceFactory::userAgent(system.version()));
    m_followSearch = std::make_unique<FollowSearch>(m_searchTransport, mainExecutor, timers);
    m_symbolSearch = std::make_unique<SymbolSearch>(
        m_searchTransport, AppFiles::directory(AppFiles::Folder::caches, files) / AppFiles::instrumentsFile,
        system.now(), mainExecutor);
    // The model is handed the settings, the secrets and both searches by reference, so these four
    // have to be built before it.
    m_settingsModel = std::make_unique<SettingsModel>(*m_settings, *m_secrets, *m_followSearch,
                                                      *m_symbolSearch, LoginItem::forThisProgram(files));
    m_settingsWindow = system.makeSettingsWindow(*m_settingsModel);
    m_notchView = std::make_unique<NotchView>(
        std::vector<LayerPtr>{m_bandTicker->layer(), m_leftTicker->layer(), m_rightTicker->layer(),
                              m_takeover->layer(), m_stripTicker->layer(), m_panelList->layer()},
        timers);
    m_pointer = std::make_unique<PointerTracker>(*m_panel);
    m_panel->setContentView(*m_notchView);

    // The callbacks capture this weak handle instead of the controller itself. Each one looks the
    // controller up again when it runs and does nothing if it is gone.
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
    m_panelList->openURL = [self](const Url& url) {
        if (NotchController* controller = alive(self))
            controller->m_platform->openURL(url);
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
    // The Alerts tab follows the notification service coming and going.
    m_notifier->onStatusChange = [self](AlertNotifier::Status status) {
        if (NotchController* controller = alive(self))
            controller->m_settingsModel->setNotificationStatus(status);
    };
}

NotchController::~NotchController() = default;

// The order matters. relayout() provides the layout without which present() returns early, so it
// precedes the welcome card. observeSettings() ends by handing the stored preferences to the feed,
// so these are in place before updateFeed() configures it. With no screen to show on, the layout
// stays empty, and the relayout that later finds one presents the card.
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

// The model is refreshed before the window shows, so it opens with current lines. The notification
// status comes through a callback and may land after the window is up, which is why the callback
// looks the controller up again.
void NotchController::openSettings(std::optional<SettingsModel::Tab> tab) {
    refreshSettingsModel();
    if (m_settings->notificationsEnabled()) {
        m_notifier->refreshStatus([self = weakSelf()](AlertNotifier::Status status) {
            NotchController* controller = alive(self);
            if (controller)
                controller->m_settingsModel->setNotificationStatus(status);
        });
    }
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

// Places the window for the current screen and settings, or hides it. It can be called for any
// screen, space or setting change, since an unchanged placement leaves early. The style goes in as
// the one in use and comes back as the one to use next.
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
    // These hover options are applied before the early return below, because they can change while
    // the layout stays equal. Resting strips are lifted to peeking at once. In the other direction
    // the phase is left alone: with restsInStrip off, a pointer outside the zone asks for resting
    // and the machine steps back after leaveDelay.
    m_hover.restsInStrip = options.placement == Placement::belowNotch;
    if (m_hover.restsInStrip && m_hover.phase == HoverMachine::Phase::resting)
        m_hover.phase = HoverMachine::Phase::peeking;
    m_hover.expandsOnHover = m_settings->expandOnHover();

    // An equal layout is not enough to skip the work: a window coming back from hide() keeps its
    // old layout but still has to be ordered front and presented.
    if (m_layout && *m_layout == placed.layout && !m_isHidden && m_panel->isVisible())
        return;
    const std::optional<NotchLayout> previous = std::exchange(m_layout, placed.layout);
    m_panel->setFrame(placed.layout.frame);
    // path() reads m_layout and m_style, so both outlines are built after these are replaced.
    // pointerMoved() tests against the cached outlines, which would otherwise describe the
    // previous placement.
    m_restingPath = path(placed.layout.resting);
    m_peekPath = path(placed.layout.peek);
    m_notchView->setCover(Path::rect(placed.cover));
    configureTickers();
    m_isHidden = false;
    m_panel->orderFrontRegardless();
    // m_isHidden is cleared above because present() ends in updatePolling(), which starts no
    // polling for a hidden window. The replay that follows tests the resting pointer against the
    // new outlines without waiting for it to move.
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

// The outline as it stands at this moment. During a morph that is the interpolated shape rather
// than its target, so a change of mind halfway continues from there instead of jumping. Empty
// until something has been presented.
std::optional<ShapeState> NotchController::currentShape() const {
    if (!m_morph)
        return m_shown;
    return m_morph->shapeAt(currentMediaTime());
}

// Brings the outline, the click area and the visible layers in line with the hover phase and the
// welcome card. The card outranks the phase: while it is open its height sets the shape, and the
// strip, the panel and the resting row stay out of sight.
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
        // The panel's size follows from its rows and footer, so they are refreshed before the plan
        // is read. The result can be ignored here, since the new size is used below either way.
        refreshPanel();
        const PanelPlan& plan = m_panelList->plan();
        target = {0, 0, plan.width, plan.height};
    }

    const std::optional<ShapeState> current = currentShape();
    // The first presentation has no current shape and is shown directly, as is one that already
    // has the target shape. Otherwise the morph is sampled into one path per frame with the
    // present layout and style.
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
    // View and pointer tracker get the same outline, so clicks and pointer tracking agree on where
    // the window is. It is the outline of the target, not of the running morph, so the area takes
    // effect before the animation ends.
    m_notchView->interactivePath = interactive;
    m_pointer->interactiveShape = interactive;
    m_pointer->refresh();

    const bool out = phase != Phase::resting;
    // Despite its name, the flag means out of rest, so a step between peeking and expanded does
    // not count. feedTickers() updates the strip when out and the resting row when at rest; the
    // side that now comes into view may have missed updates and is fed on crossing.
    if (m_wasPeeking != out) {
        feedTickers({});
        // The strip starts afresh each time it comes out.
        if (out && m_settings->placement() == Placement::band)
            m_stripTicker->rebuild();
        m_wasPeeking = out;
    }

    // A takeover plays in place of the resting row, so it ends as soon as that row gives way to
    // the strip, the panel or the card.
    if (phase != Phase::resting || hasWelcome)
        m_takeover->cancel();

    const bool isSplit = m_plan.arrangement.is<RowPlan::Arrangement::Split>();
    // The resting row stays hidden while a takeover plays, even when something else calls
    // present() meanwhile; takeoverEnded() shows it again. Within the row, either the band or the
    // two side lanes are visible, according to the arrangement.
    const bool lanesShow = phase == Phase::resting && !hasWelcome && !m_takeover->isPlaying();
    m_stripTicker->setVisible(phase == Phase::peeking && !hasWelcome, animated);
    m_panelList->setVisible(phase == Phase::expanded && !hasWelcome, animated);
    m_bandTicker->setVisible(lanesShow && !isSplit, animated);
    m_leftTicker->setVisible(lanesShow && isSplit, animated);
    m_rightTicker->setVisible(lanesShow && isSplit, animated);

    if (m_onboardingHost)
        m_onboardingHost->setFrame(m_layout->welcomeCardFrame(
            m_onboarding ? m_onboarding->height() : NotchLayout::welcomeCardDefaultHeight));

    // The timers depend on the phase and the card, both of which may have changed before this
    // call.
    updatePolling();
}

void NotchController::hide(HideReason reason) {
    // A second call while hidden does nothing, so the log names the reason that first hid the
    // window, not later ones.
    if (m_isHidden)
        return;
    m_isHidden = true;
    // The phase goes back to rest and the timers stop, so a window that was hidden with its panel
    // open does not come back expanded. m_layout is kept, and relayout() relies on m_isHidden to
    // tell that it still has to show the window.
    restHover();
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
                     // replan() comes first because the configurations depend on its arrangement.
                     // It reconfigures by itself only when the arrangement changes, which a new
                     // speed or page interval does not cause, so the tickers are configured here
                     // as well. The empty list feeds the new rows without announcing changes.
                     controller.replan();
                     controller.configureTickers();
                     controller.feedTickers({});
                 });
    observeGroup(
        {Key::demoMode, Key::showSports, Key::showMarkets, Key::watchlist}, [](NotchController& controller) {
            controller.updateFeed();
            const bool demoMode = controller.m_settings->demoMode();
            // Changing the watchlist or a source switch needs just the new feed configuration. The
            // work below is for a flip of demo mode, told by comparing with the value last
            // applied.
            if (demoMode == controller.m_appliedDemoMode)
                return;
            controller.m_appliedDemoMode = demoMode;
            controller.m_feed->setMode(controller.refreshMode());
            controller.syncPreferences();
            controller.replan();
            controller.configureTickers();
            controller.feedTickers({});
            if (controller.m_hover.phase == HoverMachine::Phase::expanded && controller.refreshPanel())
                controller.present(true);
        });
    observeGroup({Key::refreshMode}, [](NotchController& controller) {
        controller.m_feed->setMode(controller.refreshMode());
        controller.refreshSettingsModel();
    });
    observeGroup(
        {Key::favouriteIDs, Key::expandOnHover, Key::mutedPulseKinds, Key::follows, Key::hiddenItems},
        [](NotchController& controller) {
            // Set directly, as relayout() does not run for this group. The sources are rebuilt
            // only when the follows, in the form the providers take, differ from those of the last
            // configuration, so a new favourite or muted kind does not restart them.
            controller.m_hover.expandsOnHover = controller.m_settings->expandOnHover();
            controller.syncPreferences();
            if (FollowList::forProviders(controller.follows()) != controller.m_appliedFollows)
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
        // The flag is shared by the observer and the posted task and cleared before the reaction
        // runs. A setting that the reaction itself changes can therefore post another turn instead
        // of being swallowed.
        mainExecutor->post([self, pending, reaction] {
            *pending = false;
            if (NotchController* controller = alive(self))
                reaction(*controller);
        });
    }));
}

// MARK: - Sources

SourceFactory::Options NotchController::sourceOptions() const {
    // The part of the options that preview and real configuration share. Tokens, credentials and
    // the transport are left out, and both callers add what they need. now is a single moment,
    // while clock is the function that keeps telling the time.
    return {
        .demo = m_settings->demoMode(),
        .showSports = m_settings->showSports(),
        .showMarkets = m_settings->showMarkets(),
        .follows = FollowList::forProviders(follows()),
        .watchlist = m_settings->watchlist(),
        .scores = m_scoresReader,
        .now = m_now(),
        .clock = m_now,
    };
}

// Configures the feed at once in demo mode or when the secrets are loaded, and drops a wait still
// running. Otherwise it asks for the secrets and shows a preview until they arrive. Their arrival
// comes back here through the secrets' onChange, which makes this the single way in for both
// cases.
void NotchController::updateFeed() {
    if (m_settings->demoMode() || m_secrets->isLoaded()) {
        m_waitingForSecrets = false;
        m_secretsWait.reset();
        configureFeed();
        return;
    }
    m_secrets->loadIfNeeded();
    // One preview and one timer per wait: setting changes that come in before the answer leave
    // both as they are. The options are read afresh when the feed is configured, so those changes
    // are not lost.
    if (m_waitingForSecrets)
        return;
    m_waitingForSecrets = true;

    // Until the keyring answers, the window shows what was saved of the sources
    // the settings would run with a token, so the prices show too.
    SourceFactory::Options options = sourceOptions();
    options.upstoxToken = "preview";
    // The preview's providers only name themselves; they send nothing.
    options.transport = [transport = m_searchTransport] {
        return transport;
    };
    // These sources are made for their identifiers alone and dropped when the function returns;
    // the feed receives the set of names, not the sources.
    const SourceFactory::Result preview = SourceFactory::make(options);
    std::set<SourceID> identifiers;
    for (const LiveSourcePtr& source : preview.sources)
        identifiers.insert(source->id());
    m_feed->preview(std::move(identifiers), refreshMode());

    // Whichever comes first, the answer or this timer, configures the feed. Secrets that arrive
    // after the timer still get in, since their onChange calls updateFeed() again and finds them
    // loaded. The flag is tested so that an ended wait configures nothing.
    m_secretsWait = m_platform->timers().oneShot(secretsWait, 0, [self = weakSelf()] {
        NotchController* controller = alive(self);
        if (!controller || !controller->m_waitingForSecrets)
            return;
        controller->m_waitingForSecrets = false;
        Log::feed().info("Starting without the keyring's answer");
        controller->configureFeed();
    });
}

// Replaces the running sources with those the settings and secrets now call for. Each
// configuration gets its own transport, except that the scores reader keeps the one it was first
// made with. What is stored here is later read for the status lines, the quota lines and the
// offline note.
void NotchController::configureFeed() {
    const std::shared_ptr<HTTPTransport> transport =
        m_platform->makeTransport(SourceFactory::userAgent(m_platform->version()));
    // Made once and kept, so its snapshot, download and hold-off outlive configurations.
    if (!m_scoresReader)
        m_scoresReader = std::make_shared<ApifyProvider>(transport, m_now);
    SourceFactory::Options options = sourceOptions();
    options.upstoxToken = m_secrets->upstoxToken();
    options.openF1Credentials = m_secrets->openF1();
    options.transport = [transport] {
        return transport;
    };
    const SourceFactory::Result result = SourceFactory::make(options);
    // The feed drops the items of sources that stop with this configuration;
    // on the rows they would still scroll out behind what replaces them.
    const bool dropsShownItems =
        !PlaceholderItem::isPlaceholder(m_latestItems) &&
        std::any_of(m_latestItems.begin(), m_latestItems.end(), [&](const TickerItem& item) {
            return std::none_of(result.sources.begin(), result.sources.end(),
                                [&](const LiveSourcePtr& source) { return source->id() == item.source; });
        });
    // Kept as the follows the running sources were built from; the settings reaction compares
    // against it to decide whether they must be rebuilt.
    m_appliedFollows = options.follows;
    m_currentSources = result.sources;
    m_sourceInfos = result.infos();
    m_needsNetwork = result.needsNetwork;

    m_feed->configure({
        .sources = result.sources,
        .mode = refreshMode(),
        .needsNetwork = result.needsNetwork,
        .lowPower = m_lifecycle->isLowPower(),
    });
    // With no source there may be nothing to report, so a placeholder is sent through show() like
    // an ordinary update. It carries no pulses or changes, so it causes neither a takeover nor a
    // notification.
    if (result.sources.empty()) {
        show({
            .items = {PlaceholderItem::make(PlaceholderItem::noSources(options.demo, options.showMarkets),
                                            options.now)},
            .state = FeedPresentation::State::loaded,
            .isCached = false,
        });
    }
    // Decided before configure() and show(), which may replace m_latestItems, and carried out
    // after them, so that the rebuild starts from the rows as they are now.
    if (dropsShownItems)
        rebuildTickers();
}

// MARK: - Updates

void NotchController::show(const Feed::Update& update) {
    // Read before m_latestItems is overwritten, as the switch from message to real items can be
    // seen only by comparing the two. The order below matters too: replan() builds the rows that
    // feedTickers() hands out, and the takeover and the notifications look their items up in the
    // new list.
    const bool wasPlaceholder = PlaceholderItem::isPlaceholder(m_latestItems);
    m_latestStatuses = update.sources;
    refreshScoresFeed();
    if (update.items.empty())
        m_latestItems = {PlaceholderItem::make(PlaceholderItem::message(update.state), m_now())};
    else
        m_latestItems = update.items;
    replan();
    feedTickers(update.pulses);
    // Real items start a fresh strip instead of sliding in behind the message.
    if (wasPlaceholder && !PlaceholderItem::isPlaceholder(m_latestItems))
        rebuildTickers();
    // The panel takes its new content in refreshPanel(); the outline has to be presented again
    // just when that changed the size.
    if (m_hover.phase == HoverMachine::Phase::expanded && refreshPanel())
        present(true);
    if (m_settingsWindow->isWindowVisible())
        refreshSettingsModel();
    announce(update.pulses);
    notify(update.changes);
}

std::optional<TickerItem> NotchController::interlude() const {
    // No quote is mixed in while the rows show a placeholder message, before the quotes are
    // loaded, or when the setting is off. The empty result also takes away a quote that was set
    // earlier, since feedTickers() passes it on as it is.
    if (!m_settings->showDailyQuote() || m_quotes.empty() || PlaceholderItem::isPlaceholder(m_latestItems))
        return std::nullopt;
    const std::optional<DailyQuote> quote =
        DailyQuote::quote(m_now(), Calendar(Locale::fromEnvironment(), TimeZone::current()), m_quotes);
    if (!quote)
        return std::nullopt;
    return quote->tickerItem();
}

void NotchController::loadQuotes() {
    // The file is read on the shared pool to keep the main loop free. The controller is looked up
    // again only in the task posted back, where it may be used. The executor is captured by itself
    // because the controller may be gone when the reading ends.
    asio::post(sharedPool(), [self = weakSelf(), mainExecutor = m_platform->mainExecutor()] {
        const std::optional<std::filesystem::path> path = Resources::locate(DailyQuote::resourceName);
        std::vector<DailyQuote> quotes = path ? DailyQuote::load(*path) : std::vector<DailyQuote>();
        mainExecutor->post([self, quotes = std::move(quotes)]() mutable {
            NotchController* controller = alive(self);
            if (!controller)
                return;
            // Until this point interlude() found no quotes, so the tickers are fed again to bring
            // one in without waiting for the next feed update.
            controller->m_quotes = std::move(quotes);
            controller->feedTickers({});
        });
    });
}

bool NotchController::isWindowVisible() const {
    // X11 reports no occlusion by a lock screen or a sleeping display: the
    // system's state says when nobody can see the window.
    return !m_isHidden && m_panel->isExposed() && !TickerMotion::hidesEverything(m_lifecycle->reasons());
}

// Works out from scratch which rows may move and what may run, so calling it again is harmless. It
// has to run after a change of visibility, phase, arrangement, takeover, welcome card or the
// user's own pause.
void NotchController::updatePaused() {
    const bool visible = isWindowVisible();
    const TickerMotion motion = TickerMotion::of({
        .isWindowVisible = visible,
        .isUserPaused = m_isTickerPaused,
        .hasWelcome = m_onboarding != nullptr,
        .phase = m_hover.phase,
        .isTakeoverPlaying = m_takeover->isPlaying(),
        .isSplit = m_plan.arrangement.is<RowPlan::Arrangement::Split>(),
    });
    // The motion says which rows may move, and the renderers ask which are to stand still, hence
    // the negations.
    m_stripTicker->setPaused(!motion.strip);
    m_bandTicker->setPaused(!motion.band);
    m_leftTicker->setPaused(!motion.left);
    m_rightTicker->setPaused(!motion.right);
    // Content that changes meanwhile (a fetch already under way) waits too.
    m_panel->setDrawingHeld(!visible);
    // An unseen window needs no pointer timers. Stopping them leaves a pending hover change in
    // place; the next pointer sample after the window returns commits it, replaces it or drops it.
    if (visible)
        updatePolling();
    else
        cancelHoverTimers();
    m_feed->setPauseReasons(TickerMotion::pauseReasons(m_lifecycle->reasons(), visible));
    Log::render().debug(visible ? "Ticker running" : "Ticker paused");
}

void NotchController::lifecycleChanged() {
    // The pause reasons may have changed even when the power state has not, so this runs before
    // the comparison. A power flip also changes the marquee speed, which reaches the renderers
    // through configureTickers().
    updatePaused();
    const bool lowPower = m_lifecycle->isLowPower();
    if (lowPower == m_appliedLowPower)
        return;
    m_appliedLowPower = lowPower;
    m_feed->setLowPower(lowPower);
    configureTickers();
}

void NotchController::observeOcclusion() {
    m_occlusionToken = m_panel->observeExposure([self = weakSelf()] {
        if (NotchController* controller = alive(self))
            controller->updatePaused();
    });
}

// MARK: - Preferences and the settings model

void NotchController::syncPreferences() {
    const Instant now = m_now();
    const std::map<std::string, Instant>& stored = m_settings->hiddenItems();
    std::map<std::string, Instant> hidden;
    // An entry whose time is exactly now counts as expired. With now at 100, an item hidden until
    // 100 shows again and one hidden until 101 stays hidden.
    for (const auto& [id, until] : stored)
        if (until > now)
            hidden.emplace(id, until);
    // Written back only when something was dropped. hiddenItems is one of the observed keys, so an
    // unconditional write could keep setting off the reaction that calls this method.
    if (hidden.size() != stored.size())
        m_settings->setHiddenItems(hidden);
    const std::vector<std::string>& favourites = m_settings->favouriteIDs();
    m_feed->setPreferences({
        .favourites = std::set<std::string>(favourites.begin(), favourites.end()),
        .hiddenUntil = std::move(hidden),
        .follows = follows(),
    });
    std::set<ChangeKind> muted;
    for (const std::string& kind : m_settings->mutedPulseKinds())
        muted.insert(ChangeKind(kind));
    m_feed->setMutedChanges(std::move(muted));
}

void NotchController::refreshSettingsModel() {
    const Instant now = m_now();
    const PanelStatus status = panelStatus();
    SettingsModel& model = *m_settingsModel;
    model.setStatusLines(PanelModel::statusLines(status, now));
    model.setAttributionLines(PanelModel::attributionLines(status));

    std::optional<std::string> pinnedTitle;
    if (const std::optional<std::string>& pin = pinnedItemID()) {
        // The stored pin is compared through RowPlan::matches() rather than by plain equality.
        // When no current item matches, the title stays empty and the model is told so, which
        // clears an older one.
        const auto pinned =
            std::find_if(m_latestItems.begin(), m_latestItems.end(),
                         [&](const TickerItem& item) { return RowPlan::matches(item.id, *pin); });
        if (pinned != m_latestItems.end())
            pinnedTitle = pinned->text.label;
    }
    model.setPinnedTitle(std::move(pinnedTitle));

    const RefreshMode mode = refreshMode();
    std::vector<std::string> quotaLines;
    for (const LiveSourcePtr& source : m_currentSources) {
        const std::optional<int64_t> perDay = source->rateLimit().perDay;
        if (!perDay)
            continue;
        // Sources without a daily limit were skipped above and get no line. The cost function
        // holds the loop's source by reference, so it is valid for the length of this call and
        // must not be kept.
        const int64_t requests = QuotaEstimate::requestsPerDay(
            mode, source->pollPolicy(), source->kinds(), quotaLiveHours,
            [&source](FetchKind kind) { return source->cost(FetchPlan::covering({kind})); });
        quotaLines.push_back(QuotaEstimate::sentence(requests, *perDay, SourceInfo::nameFor(source->id())));
    }
    model.setQuotaLines(std::move(quotaLines));
}

PanelStatus NotchController::panelStatus() const {
    // Judged from the items on show rather than from the source's status: one openf1 item whose
    // value is the under-way text is enough.
    const bool needsOpenF1Account =
        std::any_of(m_latestItems.begin(), m_latestItems.end(), [](const TickerItem& item) {
            return item.source == SourceID("openf1") && item.text.value == SportEvent::underWayText;
        });
    // Being offline is reported only when the configured sources need the network, so a setup that
    // can do without it shows no such note.
    return {
        .sources = m_sourceInfos,
        .statuses = m_latestStatuses,
        .isDemo = m_settings->demoMode(),
        .isOffline = m_needsNetwork && m_lifecycle->reasons().contains(PauseReasons::offline),
        .isLowPower = m_lifecycle->isLowPower(),
        .isTickerPaused = m_isTickerPaused,
        .mode = refreshMode(),
        .needsOpenF1Account = needsOpenF1Account,
        .scoresFeed = m_scoresFeed,
    };
}

// MARK: - Lanes

void NotchController::replan() {
    RowPlan plan =
        RowPlan::make(m_latestItems, threadLayout(), m_settings->leftLane(), m_settings->rightLane(),
                      pinnedItemID(), m_settings->pinnedSide(), tickerMode());
    // Compared before the plan is moved into place, since the old arrangement is gone afterwards.
    // Rows that changed within the same arrangement need no new setup; callers hand them out with
    // feedTickers().
    const bool rearranged = plan.arrangement != m_plan.arrangement;
    m_plan = std::move(plan);
    if (!rearranged)
        return;
    // Moving between the band and the side lanes shows renderers that may have had no
    // configuration until now, so they are configured before present() makes them visible. The
    // swap is not animated, and the pausing is worked out again because it depends on the split.
    configureTickers();
    present(false);
    updatePaused();
}

void NotchController::rebuildTickers() {
    for (TickerRenderer* ticker :
         {m_bandTicker.get(), m_leftTicker.get(), m_rightTicker.get(), m_stripTicker.get()})
        ticker->rebuild();
}

void NotchController::configureTickers() {
    // Settings and feed updates can get here before the first layout. Nothing is lost by
    // returning, as relayout() configures the tickers once it has one.
    if (!m_layout)
        return;
    const LaneConfigurations lanes =
        LaneConfigurations::make(*m_layout, m_style,
                                 {
                                     .placement = m_settings->placement(),
                                     .mode = tickerMode(),
                                     .scrollSpeed = m_settings->scrollSpeed(),
                                     .pageInterval = m_settings->pageInterval(),
                                     .isLowPower = m_lifecycle->isLowPower(),
                                     .resolvedPin = RowPlan::resolve(pinnedItemID(), m_latestItems),
                                     .arrangement = m_plan.arrangement,
                                 });
    m_stripTicker->configure(lanes.strip);
    if (lanes.band)
        m_bandTicker->configure(*lanes.band);
    if (lanes.left)
        m_leftTicker->configure(*lanes.left);
    if (lanes.right)
        m_rightTicker->configure(*lanes.right);
}

void NotchController::feedTickers(const std::vector<ChangeDetector::Pulse>& pulses) {
    // The left lane never carries the quote: a split row shows it on the right.
    const std::optional<TickerItem> quote = interlude();
    m_stripTicker->setInterlude(quote);
    m_bandTicker->setInterlude(quote);
    m_rightTicker->setInterlude(quote);
    // Only the side in view is updated: the strip when out of rest, the resting row otherwise. The
    // other side falls behind until present() feeds it on the next crossing.
    if (m_hover.phase != HoverMachine::Phase::resting) {
        m_stripTicker->update(m_plan.strip, pulses);
        return;
    }
    // The resting row is left alone under a takeover. takeoverEnded() brings in the items skipped
    // here, but with an empty list, so the pulses of such an update are not shown in the row
    // later.
    if (m_takeover->isPlaying())
        return;
    if (m_plan.arrangement.is<RowPlan::Arrangement::Single>()) {
        m_bandTicker->update(m_plan.single, pulses);
        return;
    }
    m_leftTicker->update(m_plan.left, pulsesOf(pulses, m_plan.left));
    m_rightTicker->update(m_plan.right, pulsesOf(pulses, m_plan.right));
}

// MARK: - Pointer

void NotchController::pointerMoved(Point point) {
    // The pointer is not followed while the window is hidden, a menu is up or the welcome card is
    // open. Whatever ends such a state replays the pointer or presents again, so a move made
    // meanwhile is caught up with.
    if (!m_layout || m_isHidden || m_isMenuOpen || m_onboarding)
        return;
    using Phase = HoverMachine::Phase;
    // Timers replay the same position, and such a sample must still reach the hover machine
    // because it is what commits a due change. It just does not count as a move for the quiet time
    // below.
    const bool moved = point != m_followedPointer;
    m_followedPointer = point;
    if (m_hover.phase == Phase::expanded)
        m_panelList->pointerMoved(point);

    // A held button (a drag across the notch, a press elsewhere) never enters
    // the outline nor rests on the strip. Asked only where it matters, as
    // asking costs a round trip to the window system.
    const auto contains = [&](const std::optional<Path>& cached, const ShapeState& state) {
        return cached ? cached->contains(point, Path::FillRule::nonZero)
                      : path(state).contains(point, Path::FillRule::nonZero);
    };
    bool inZone = false;
    bool onStrip = false;
    switch (m_hover.phase) {
    case Phase::resting:
        inZone = contains(m_restingPath, m_layout->resting) && !m_panel->isMouseButtonDown();
        break;
    case Phase::peeking:
        // The button is tested for the strip but not for the zone. A press within the zone
        // therefore keeps the strip out without opening the panel: onStrip is false, inZone is
        // true, and the machine stays where it is.
        onStrip = contains(m_peekPath, m_layout->peek) && !m_panel->isMouseButtonDown();
        inZone = std::any_of(m_layout->peekZone.begin(), m_layout->peekZone.end(),
                             [&](const Rect& zone) { return zone.contains(point); });
        break;
    case Phase::expanded: {
        const PanelPlan& plan = m_panelList->plan();
        // The negative inset grows the panel's box by panelSlop on each side, so brushing past the
        // edge does not close it. The row zone counts as well, which keeps the panel open while
        // the pointer is up beside the notch.
        const Rect box = path({0, 0, plan.width, plan.height}).boundingBox().insetBy(-panelSlop, -panelSlop);
        inZone = box.contains(point) || m_layout->rowZone.contains(point);
        break;
    }
    }
    if (m_hover.update(inZone, onStrip, currentMediaTime()))
        phaseChanged();
    // Runs after every sample that gets this far, since the update may have armed, kept, replaced
    // or dropped the pending change, and the timer has to match.
    scheduleHoverDeadline();

    // At rest, a pointer far from the notch cannot reach it before a while:
    // hear from the desktop again only then, instead of at every move. One
    // found where it was needs no quiet: its next move is heard at once.
    if (moved && m_hover.phase == Phase::resting && !m_hover.pending && m_restingPath)
        m_panel->quietMouseEvents(quietTime(point, m_restingPath->boundingBox()));
    // Looked at just now: the next look is due a whole interval later.
    if (wantsLooking())
        lookLater();
}

// How long the window can go without pointer events, based on the distance to the zone. For a zone
// from x 100 to 300, a pointer at 60 gives the larger of 40, 0 and -240, so dx is 40. With dy 30
// the distance is 50; inside the zone both are 0.
double NotchController::quietTime(Point pointer, const Rect& zone) {
    const double dx = std::max({zone.minX() - pointer.x, 0.0, pointer.x - zone.maxX()});
    const double dy = std::max({zone.minY() - pointer.y, 0.0, pointer.y - zone.maxY()});
    const double distance = std::hypot(dx, dy);
    if (distance == 0)
        return 0;
    // The division gives the shortest time in which a pointer at the assumed top speed could
    // arrive. The cap keeps a far pointer from silencing the events for longer than maximumQuiet.
    return std::min(distance / pointerSpeedLimit + hearingLag, maximumQuiet);
}

void NotchController::scheduleHoverDeadline() {
    m_hoverTimer.reset();
    if (!m_hover.pending)
        return;
    // A deadline of 10.08 seen at 10.02 gives a delay of 0.06. One that has already passed gives a
    // negative number, which the floor turns into a short wait. Should the timer fire slightly
    // early, the replayed sample finds the change still pending and schedules it again.
    const double delay = std::max(m_hover.pending->deadline - currentMediaTime(), minimumHoverDelay);
    m_hoverTimer = m_platform->timers().oneShot(delay, minimumHoverDelay, [self = weakSelf()] {
        if (NotchController* controller = alive(self))
            controller->m_pointer->replay();
    });
}

void NotchController::phaseChanged() {
    using Phase = HoverMachine::Phase;
    switch (m_hover.phase) {
    case Phase::resting:
        Log::window().debug("Ticker returns to the top row");
        break;
    case Phase::peeking:
        Log::window().debug("Ticker is the strip below the notch");
        break;
    case Phase::expanded:
        Log::window().debug("Ticker opens into the panel");
        // In manual mode opening the panel by hover or click is treated as a request for new data.
        if (refreshMode() == RefreshMode::manual)
            m_feed->refreshNow();
        break;
    }
    // present() comes first because it may cancel a takeover, and updatePaused() asks whether one
    // is playing.
    present(true);
    updatePaused();
}

// Returns the hover state to rest without showing it: callers that keep the window on screen must
// call present(), which also restarts the timers stopped here. Clearing the pending change keeps
// an old request from being committed later.
void NotchController::restHover() {
    m_hover.phase = m_hover.restPhase();
    m_hover.pending.reset();
    cancelHoverTimers();
}

void NotchController::cancelHoverTimers() {
    m_hoverTimer.reset();
    m_pollTimer.reset();
    m_lookTimer.reset();
}

bool NotchController::wantsPolling() const {
    using Phase = HoverMachine::Phase;
    if (m_isHidden || m_onboarding)
        return false;
    // In the band placement the dropped strip is a passing state and is watched until the pointer
    // leaves. Below the notch it is the rest state, so there just the open panel is polled.
    return m_hover.phase == Phase::expanded ||
           (m_settings->placement() == Placement::band && m_hover.phase != Phase::resting);
}

bool NotchController::wantsLooking() const {
    return !m_pollTimer && !m_onboarding && isWindowVisible();
}

// Keeps one of two timers going: the repeating poll while the window is out, or the single look
// otherwise. A timer already running is left alone, because present() and updatePaused() call this
// often and restarting it would keep putting off the next tick.
void NotchController::updatePolling() {
    if (!wantsPolling()) {
        m_pollTimer.reset();
        if (!m_lookTimer && wantsLooking())
            lookLater();
        return;
    }
    m_lookTimer.reset();
    if (m_pollTimer)
        return;
    m_pollTimer = m_platform->timers().repeating(pollInterval, pollLeeway, [self = weakSelf()] {
        if (NotchController* controller = alive(self))
            controller->pollTick();
    });
}

// A single shot that is renewed by pointerMoved() after the replay, so looking goes on as long as
// wantsLooking() holds and ends by itself when it does not.
void NotchController::lookLater() {
    m_lookTimer = m_platform->timers().oneShot(lookInterval, minimumHoverDelay, [self = weakSelf()] {
        if (NotchController* controller = alive(self))
            controller->m_pointer->replay();
    });
}

void NotchController::pollTick() {
    // The replay comes first because it can close the panel, in which case the phase test below
    // skips the refresh. The count is not reset when the panel opens, so the first refresh may
    // come sooner than a full panelRefreshTicks.
    m_pointer->replay();
    ++m_pollCount;
    if (m_pollCount % panelRefreshTicks == 0 && m_hover.phase == HoverMachine::Phase::expanded &&
        refreshPanel())
        present(true);
}

// MARK: - Clicks and menus

void NotchController::clicked(Point point) {
    using Phase = HoverMachine::Phase;
    if (m_onboarding || m_hover.phase == Phase::resting)
        return;
    // A click opens the panel without waiting for expandDelay, and also when expanding on hover is
    // turned off. The pending change is cleared, as it may be a step back to rest asked for just
    // before.
    if (m_hover.phase == Phase::peeking) {
        m_hover.phase = Phase::expanded;
        m_hover.pending.reset();
        phaseChanged();
        return;
    }
    // Tested before the link, so that a click on a row's pin opens the pin menu and does not
    // follow the row's link as well.
    if (const std::optional<PanelRow> pinned = m_panelList->pinRow(point)) {
        showPinMenu(*pinned);
        return;
    }
    m_panelList->openLink(point);
}

void NotchController::showMenu(Point point, const NotchView::MouseEvent& event) {
    const std::optional<PanelRow> row = rowAt(point);
    const std::vector<MenuEntry> entries =
        ContextMenuModel::entries(row, m_settings->pinnedSide(), m_isTickerPaused, m_settings->demoMode());
    popUp(entries, event.location);
}

void NotchController::popUp(const std::vector<MenuEntry>& entries, Point location) {
    const std::vector<MenuTarget::Item> items = m_menuTarget.menu(entries);
    m_isMenuOpen = true;
    // The chosen action runs once the menu is gone and the pointer is free again.
    std::optional<int> chosen;
    // The callback writes to a local by reference, so the pop-up has to be finished with it when
    // this call returns. The flag around the call makes pointerMoved() ignore samples that arrive
    // while the menu is up.
    m_panel->popUpMenu(items, location, [&chosen](int tag) { chosen = tag; });
    m_isMenuOpen = false;
    if (chosen)
        m_menuTarget.chosen(*chosen);
    // Moves made while the menu was up were not followed.
    m_pointer->replay();
}

void NotchController::perform(const MenuEntry::Action& action) {
    using Action = MenuEntry::Action;
    // The action is a reference into the menu target's list, which building a menu clears, so no
    // branch may open another menu while it runs. The chain has no final else: an action type
    // without a branch compiles and does nothing.
    std::visit(
        [this](const auto& chosen) {
            using Case = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<Case, Action::SetTickerPaused>) {
                m_isTickerPaused = chosen.paused;
                updatePaused();
                refreshExpandedPanel();
            } else if constexpr (std::is_same_v<Case, Action::Open>) {
                // The menu offers web links only; links come from outside data.
                if (chosen.url.isWebLink())
                    m_platform->openURL(chosen.url);
            } else if constexpr (std::is_same_v<Case, Action::Pin>) {
                // Both writes belong to one observed group, whose reaction runs on a later turn
                // and so sees the side and the item together. An open panel is refreshed right
                // away instead of waiting for that turn.
                m_settings->setPinnedSide(chosen.side);
                m_settings->setPinnedItemID(chosen.id);
                refreshExpandedPanel();
            } else if constexpr (std::is_same_v<Case, Action::SetFavourite>) {
                std::vector<std::string> favourites = m_settings->favouriteIDs();
                // Removing the id first keeps it from being listed twice. With a, b, c stored,
                // marking a again gives b, c, a, and unmarking it gives b, c.
                std::erase(favourites, chosen.id);
                if (chosen.favourite)
                    favourites.push_back(chosen.id);
                m_settings->setFavouriteIDs(std::move(favourites));
            } else if constexpr (std::is_same_v<Case, Action::Hide>) {
                std::map<std::string, Instant> hidden = m_settings->hiddenItems();
                // Assignment replaces an earlier time, so hiding an item again starts the full
                // duration anew. The feed is told at once through syncPreferences(), ahead of the
                // observer's later turn.
                hidden[chosen.id] = m_now() + hideDuration;
                m_settings->setHiddenItems(std::move(hidden));
                syncPreferences();
            } else if constexpr (std::is_same_v<Case, Action::SetDemo>) {
                m_settings->setDemoMode(chosen.on);
            } else if constexpr (std::is_same_v<Case, Action::Refresh>) {
                m_feed->refreshNow();
            } else if constexpr (std::is_same_v<Case, Action::Settings>) {
                openSettings(std::nullopt);
            } else if constexpr (std::is_same_v<Case, Action::Quit>) {
                m_platform->terminate();
            }
        },
        action.value);
}

void NotchController::refreshExpandedPanel() {
    if (m_hover.phase == HoverMachine::Phase::expanded && refreshPanel())
        present(true);
}

// MARK: - Takeover

void NotchController::announce(const std::vector<ChangeDetector::Pulse>& pulses) {
    // Takeovers belong to the resting row of the band placement. Pulses that come at another time,
    // or while one is playing, are not queued for a takeover later.
    if (m_settings->placement() != Placement::band || m_hover.phase != HoverMachine::Phase::resting ||
        m_onboarding || m_isHidden || m_takeover->isPlaying() || !m_layout)
        return;
    const std::optional<Takeover> takeover =
        Takeover::from(pulses, m_latestItems, pinnedItemID(), m_settings->takeoverPolicy());
    if (!takeover)
        return;
    // The title lands where the left wing's text was, the detail where the
    // right wing's was.
    const NotchLanes lanes = NotchLanes::of(*m_layout, m_style);
    Log::render().debug("Takeover: " + takeover->title);
    for (TickerRenderer* ticker : restingTickers())
        ticker->setVisible(false, true);
    updatePaused();
    m_takeover->play(*takeover, lanes.left, lanes.right, m_layout->scale, [self = weakSelf()] {
        if (NotchController* controller = alive(self))
            controller->takeoverEnded();
    });
    // Whether a takeover is playing decides which rows may move, so the pausing is worked out
    // again now that it has begun.
    updatePaused();
}

void NotchController::takeoverEnded() {
    // Brings in the items that feedTickers() held back, before the row becomes visible again. This
    // relies on isPlaying() being false by the time the callback runs. If the window has left rest
    // meanwhile, the strip is fed instead and the row stays hidden.
    feedTickers({});
    if (m_hover.phase == HoverMachine::Phase::resting) {
        for (TickerRenderer* ticker : restingTickers())
            ticker->setVisible(true, true);
    }
    updatePaused();
}

// Reads the arrangement at the moment of the call. If it changes during a takeover, the end of the
// takeover shows the lanes of the new arrangement, not those that were hidden at its start.
std::vector<TickerRenderer*> NotchController::restingTickers() const {
    if (m_plan.arrangement.is<RowPlan::Arrangement::Single>())
        return {m_bandTicker.get()};
    return {m_leftTicker.get(), m_rightTicker.get()};
}

// MARK: - Welcome card

void NotchController::showWelcome() {
    // One card is open at a time. A card that is fading out does not stand in the way, as
    // closeWelcome() has already moved its model out of m_onboarding.
    if (m_onboarding)
        return;
    m_onboarding =
        std::make_unique<OnboardingModel>(*m_settings, *m_secrets, m_settingsModel->followSearch());
    const WeakSelf self = weakSelf();
    m_onboarding->onAddToken = [self] {
        if (NotchController* controller = alive(self))
            controller->openSettings(SettingsModel::Tab::data);
    };
    m_onboarding->onFinish = [self] {
        if (NotchController* controller = alive(self))
            controller->closeWelcome();
    };
    m_onboarding->onResize = [self] {
        if (NotchController* controller = alive(self))
            controller->present(true);
    };
    m_onboardingHost = m_platform->makeOnboardingHost(*m_onboarding);
    Layer& card = *m_onboardingHost->layer();
    // The card is made transparent before it joins the view, so it cannot flash up ahead of its
    // fade.
    Transaction::withoutActions([&] { card.setOpacity(0); });
    m_notchView->addSubview(m_onboardingHost->layer());

    // The card takes over the window's shape, so an open panel or dropped strip goes back to rest
    // first. present() then reads the card's height, which needs m_onboarding to be set by now.
    restHover();
    present(true);
    updatePaused();

    BasicAnimation fadeIn("opacity", 0.0, 1.0, welcomeFadeIn);
    fadeIn.timingFunction = TimingFunction::easeOut();
    card.addAnimation(fadeIn, welcomeFadeKey);
    // The animation covers the fade, and the layer's own opacity is set to the end value so that
    // the card stays opaque once the animation is gone.
    Transaction::withoutActions([&] { card.setOpacity(1); });
    Log::app().info("Welcome card opened");
}

void NotchController::closeWelcome() {
    if (!m_onboardingHost)
        return;
    // The model and its host move together and stay alive until the fade is over. Emptying
    // m_onboarding at once lets the pointer, the clicks and the layout treat the card as closed
    // while it is still fading.
    auto closing =
        std::make_unique<ClosingCard>(ClosingCard{std::move(m_onboarding), std::move(m_onboardingHost)});
    Layer& card = *closing->host->layer();
    // Starts from the opacity on screen, so a card closed halfway through its fade-in, at 0.4 say,
    // fades from 0.4 without a jump.
    BasicAnimation fadeOut("opacity", card.presentation().opacity, 0.0, welcomeFadeOut);
    // Not from inside the layers' report: dropping the view ends its view
    // engine, one of whose events may still be under way.
    fadeOut.onStop = [self = weakSelf(), mainExecutor = m_platform->mainExecutor(),
                      gone = closing.get()](bool) {
        // The stop flag is ignored: a fade that was cut short has to release its card just like
        // one that ran to the end.
        mainExecutor->post([self, gone] {
            if (NotchController* controller = alive(self))
                controller->dropClosingCard(gone);
        });
    };
    card.addAnimation(fadeOut, welcomeFadeKey);
    Transaction::withoutActions([&] { card.setOpacity(0); });
    m_closingCards.push_back(std::move(closing));

    restHover();
    present(true);
    updatePaused();
    m_pointer->replay();
}

void NotchController::dropClosingCard(const ClosingCard* card) {
    // The pointer serves as a key and is compared, not followed, so a card that has already been
    // dropped is simply not found. Several cards may be fading, and each is removed by its own
    // callback.
    const auto found =
        std::find_if(m_closingCards.begin(), m_closingCards.end(),
                     [card](const std::unique_ptr<ClosingCard>& closing) { return closing.get() == card; });
    if (found == m_closingCards.end())
        return;
    Transaction::withoutActions([&] { (*found)->host->layer()->removeFromSuperlayer(); });
    m_closingCards.erase(found);
}

// MARK: - Notifications

void NotchController::notify(const std::vector<ItemChange>& changes) {
    // Demo data sends no notifications, even when they are turned on. The kinds to notify about
    // have their own setting, separate from the muted kinds that syncPreferences() gives the feed.
    if (!m_settings->notificationsEnabled() || m_settings->demoMode() || changes.empty())
        return;
    std::set<ChangeKind> wanted;
    for (const std::string& kind : m_settings->notifyKinds())
        wanted.insert(ChangeKind(kind));
    m_notifier->post(m_alertPlanner.notes(changes, m_latestItems, wanted, m_now()),
                     m_settings->notificationSound());
}

void NotchController::setNotifications(bool enabled) {
    if (!enabled) {
        m_settings->setNotificationsEnabled(false);
        return;
    }
    // Turning notifications on is stored only with the answer, so a refusal leaves the setting
    // off. The answer may come after the controller is gone, hence the lookup.
    m_notifier->requestPermission([self = weakSelf()](bool granted) {
        NotchController* controller = alive(self);
        if (!controller)
            return;
        controller->m_settings->setNotificationsEnabled(granted);
        // The model tells its observers only of a real change.
        controller->m_settingsModel->setNotificationStatus(controller->m_notifier->status());
    });
}

void NotchController::sendTestNotification() {
    m_notifier->post({testNote(m_now())}, m_settings->notificationSound());
}

AlertNote NotchController::testNote(Instant now) {
    // The time in the id makes tests sent at different moments distinct, while the fixed thread
    // groups them.
    return {
        .id = "test-" + formatShortest(now.secondsSinceReferenceDate()),
        .title = "Lumaro",
        .body = "Notifications are on. Each change you tick sends one like this.",
        .thread = "test",
        .link = std::nullopt,
    };
}

// MARK: - Panel feeding

bool NotchController::refreshPanel() {
    // Fills the panel from the current plan and returns whether its size changed. The panel has
    // its new content either way; true tells the caller to present the outline again.
    if (!m_layout)
        return false;
    const Instant now = m_now();
    const PanelStatus status = panelStatus();
    // Copied before the update below, which gives the list a new plan.
    const Size before{m_panelList->plan().width, m_panelList->plan().height};

    const std::vector<PanelRow> rows = PanelModel::rows(m_plan.strip, pinnedItemID(), now);
    const bool hasMarkets = std::any_of(
        rows.begin(), rows.end(), [](const PanelRow& row) { return row.category == itemCategory::markets; });
    const bool hasOthers = std::any_of(
        rows.begin(), rows.end(), [](const PanelRow& row) { return row.category != itemCategory::markets; });
    std::vector<std::string> footer = PanelModel::statusLines(status, now);
    for (std::string& line :
         PanelModel::creditLines(status, hasMarkets && hasOthers ? twoColumnCreditWidth : creditWidth))
        footer.push_back(std::move(line));
    const Size size = m_panelList->update(rows, footer);

    // Right under the notch, never narrower than it.
    const Rect& notch = m_layout->anchor;
    // For a notch 200 wide centred on x 700 with its lower edge at y 1000, a list of 360 by 240
    // gets its origin at 520, 760. A list 150 wide is widened to 200 and starts at 600.
    const double width = std::max(notch.width(), size.width);
    const Rect frame{notch.midX() - width / 2, notch.minY() - size.height, width, size.height};
    m_panelList->configure(frame.pixelAligned(m_layout->scale), m_layout->scale);
    return size != before;
}

void NotchController::refreshScoresFeed() {
    // The reader is kept across configurations, so having one does not mean it is in use. It
    // counts only if a current sports source has it as provider; otherwise the old status is
    // cleared.
    const bool readsScores =
        m_scoresReader &&
        std::any_of(m_currentSources.begin(), m_currentSources.end(), [&](const auto& source) {
            const auto* sports = dynamic_cast<const SportsSource*>(source.get());
            return sports && sports->provider() == m_scoresReader;
        });
    if (!readsScores) {
        m_scoresFeed.reset();
        return;
    }
    // The status is fetched on the shared pool and applied on the main loop. An error keeps the
    // last known status, and an equal one ends early, so the panel and the settings are refreshed
    // only for news.
    asio::co_spawn(sharedPool(), m_scoresReader->status(),
                   [self = weakSelf(), mainExecutor = m_platform->mainExecutor()](
                       const std::exception_ptr& error, std::optional<ScoresFeedStatus> status) {
                       if (error)
                           return;
                       mainExecutor->post([self, status = std::move(status)]() mutable {
                           NotchController* controller = alive(self);
                           if (!controller || controller->m_scoresFeed == status)
                               return;
                           controller->m_scoresFeed = std::move(status);
                           controller->refreshExpandedPanel();
                           if (controller->m_settingsWindow->isWindowVisible())
                               controller->refreshSettingsModel();
                       });
                   });
}

std::optional<PanelRow> NotchController::rowAt(Point point) const {
    if (m_hover.phase == HoverMachine::Phase::expanded)
        return m_panelList->row(point);
    // Outside the panel the strip knows the item under the pointer but not its row, so the rows
    // are built from the plan and searched by id. An item shown on the strip but absent from the
    // plan gives no row, and the menu is then made without one.
    const std::optional<std::string> id = m_stripTicker->itemID(point);
    if (!id)
        return std::nullopt;
    for (const PanelRow& row : PanelModel::rows(m_plan.strip, pinnedItemID(), m_now()))
        if (row.id == *id)
            return row;
    return std::nullopt;
}

// The menu opens at the row's pin, or at the origin when the list has no point for that row.
void NotchController::showPinMenu(const PanelRow& row) {
    popUp(ContextMenuModel::pinEntries(row, m_settings->pinnedSide()),
          m_panelList->pinPoint(row.id).value_or(Point{0, 0}));
}

} // namespace corvane
