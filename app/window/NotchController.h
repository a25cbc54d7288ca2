#pragma once

#include "app/alerts/AlertPlanner.h"
#include "app/app/AppController.h"
#include "app/feed/Feed.h"
#include "app/feed/LifecycleMonitor.h"
#include "app/feed/SourceFactory.h"
#include "app/following/FollowSearch.h"
#include "app/onboarding/OnboardingHostingView.h"
#include "app/onboarding/OnboardingModel.h"
#include "app/panel/MenuEntry.h"
#include "app/panel/PanelRenderer.h"
#include "app/panel/PanelRow.h"
#include "app/panel/PanelStatus.h"
#include "app/panel/SourceInfo.h"
#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "app/render/TakeoverRenderer.h"
#include "app/render/TickerRenderer.h"
#include "app/settings/SettingsModel.h"
#include "app/settings/SettingsWindowController.h"
#include "app/ticker/DailyQuote.h"
#include "app/ticker/RowPlan.h"
#include "app/window/HideReason.h"
#include "app/window/HoverMachine.h"
#include "app/window/MenuTarget.h"
#include "app/window/NotchLayout.h"
#include "app/window/NotchPanel.h"
#include "app/window/NotchPlatform.h"
#include "app/window/NotchView.h"
#include "app/window/PointerTracker.h"
#include "app/window/ScreenSource.h"
#include "app/window/ShapeMorph.h"
#include "app/window/ShapeState.h"
#include "app/window/ShapeStyle.h"
#include "app/window/SpaceMonitor.h"
#include "engine/base/ObserverList.h"
#include "engine/scheduling/SourceStatus.h"
#include "engine/source/LiveSource.h"
#include "engine/system/AlertNotifier.h"
#include "markets/SymbolSearch.h"
#include "sports/model/Follow.h"
#include "sports/providers/apify/ApifyProvider.h"
#include "sports/providers/apify/ScoresFeedStatus.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The hub of the window side: it owns the notch window and its view, the four
// ticker renderers, the takeover and the list panel, the screen, space and
// system-state monitors, the feed, the secrets, the search models, the settings
// model and window, the notifier and the alert planner, wires them together with
// callbacks, and is where every event of the window ends up.
//
// Construction builds and wires everything in a fixed order and shows nothing:
// no monitor runs and nothing is asked of the network until start(). Every
// callback it installs does nothing once the controller is gone.
//
// The window: relayout() places it over the notch of the target screen (or a
// simulated 180 pt notch), or hides it for a reason; present() sets the black
// outline for the hover phase, springing from the outline on screen when
// animated; the window's shape follows the outline on screen.
//
// The feed: the sources are built from the settings and the keyring's secrets
// (demo or live, sports and prices) at start, when the secrets are read or
// written, and when the source settings or the follows change; a live first
// configuration waits up to secretsWait for the keyring, showing meanwhile what
// was saved of the sources it would run. Each update becomes the lane plan and
// the renderers' items, with a placeholder for an empty list and the quote of
// the day between passes. Only the renderers on show move; a window nobody sees
// pauses them and the fetching too.
//
// Main thread only. The platform's services outlive every component; releasing
// the controller releases its components, which end their own timers and work.
class NotchController final : public AppController {
public:
    // Builds and wires everything over `settings` (owned from then on) and
    // `platform` (likewise). Shows nothing, starts nothing, sends nothing.
    NotchController(std::unique_ptr<AppSettings> settings, std::unique_ptr<NotchPlatform> platform);
    ~NotchController() override;
    NotchController(const NotchController&) = delete;
    NotchController& operator=(const NotchController&) = delete;

    // Starts the monitors, lays the window out and shows it, starts the feed.
    // Called once.
    void start() override;
    // Shows the settings window on the tab it chooses itself.
    void openSettings() override { openSettings(std::nullopt); }
    // Refreshes the settings model and shows the settings window on `tab`.
    void openSettings(std::optional<SettingsModel::Tab> tab);

    // Places the window over the notch of the target screen and presents the
    // outline, or hides the window when there is no screen, no notch to use or
    // an application in front shows full screen. Called by start(), by the
    // screen and space monitors and by changes of the layout settings. Does
    // nothing visible when the layout is the one already shown.
    void relayout();
    // The target screen's frame and row height, as relayout() computes them;
    // none without a screen.
    std::optional<SpaceMonitor::Target> spaceTarget() const;
    // Sets the outline to the target of the hover phase, springing from the
    // outline on screen when `animated` and a shape is shown, and brings the
    // interactive region, the renderers' visibility, the takeover and the
    // welcome card in line with it. Nothing before the first layout.
    void present(bool animated);
    // The outline on screen now (the spring's blend while it runs); none before
    // the first presentation.
    std::optional<ShapeState> currentShape() const;
    // Takes the window off the screen for `reason`; a second call before the
    // next successful relayout does nothing.
    void hide(HideReason reason);

    // Opens the welcome card under the notch, in place of the strip and the
    // panel, its outline springing open and the card fading in; nothing while
    // one is open. Called by start() on a first run and by the settings
    // window's request.
    void showWelcome();
    // Closes the welcome card: it fades out and goes (with its model) once the
    // fade has played, while the outline springs back to rest and the strip
    // returns; nothing when no card is open. Called when the flow finishes.
    void closeWelcome();
    // The open card's model and view; null while no card is open.
    const OnboardingModel* onboarding() const { return m_onboarding.get(); }
    OnboardingHostingView* onboardingHost() const { return m_onboardingHost.get(); }

    // State, for the Parts of the window that read it and for tests.
    const std::optional<NotchLayout>& layout() const { return m_layout; }
    const ShapeStyle& style() const { return m_style; }
    const std::optional<ShapeState>& shown() const { return m_shown; }
    const std::optional<ShapeMorph>& morph() const { return m_morph; }
    const std::optional<Path>& restingPath() const { return m_restingPath; }
    const std::optional<Path>& peekPath() const { return m_peekPath; }
    bool isHidden() const { return m_isHidden; }
    const HoverMachine& hover() const { return m_hover; }
    HoverMachine& hover() { return m_hover; }
    const std::optional<bool>& wasPeeking() const { return m_wasPeeking; }
    bool appliedLowPower() const { return m_appliedLowPower; }
    const std::vector<TickerItem>& latestItems() const { return m_latestItems; }
    const RowPlan& plan() const { return m_plan; }
    const std::vector<LiveSourcePtr>& currentSources() const { return m_currentSources; }
    const std::vector<SourceInfo>& sourceInfos() const { return m_sourceInfos; }
    const std::shared_ptr<ApifyProvider>& scoresReader() const { return m_scoresReader; }
    bool needsNetwork() const { return m_needsNetwork; }
    bool isWaitingForSecrets() const { return m_waitingForSecrets; }
    const std::vector<DailyQuote>& quotes() const { return m_quotes; }
    // The quote of the day to show between passes: none while it is turned
    // off, while the placeholder shows or before the quotes have loaded.
    std::optional<TickerItem> interlude() const;

    // The components.
    AppSettings& settings() const { return *m_settings; }
    // The settings the window's parts read most, as stored now.
    TickerMode tickerMode() const { return m_settings->tickerMode(); }
    ThreadLayout threadLayout() const { return m_settings->threadLayout(); }
    const std::optional<std::string>& pinnedItemID() const { return m_settings->pinnedItemID(); }
    RefreshMode refreshMode() const { return m_settings->refreshMode(); }
    const std::vector<Follow>& follows() const { return m_settings->follows(); }
    NotchPanel& panel() const { return *m_panel; }
    NotchView& notchView() const { return *m_notchView; }
    TickerRenderer& bandTicker() const { return *m_bandTicker; }
    TickerRenderer& leftTicker() const { return *m_leftTicker; }
    TickerRenderer& rightTicker() const { return *m_rightTicker; }
    TickerRenderer& stripTicker() const { return *m_stripTicker; }
    TakeoverRenderer& takeover() const { return *m_takeover; }
    PanelRenderer& panelList() const { return *m_panelList; }
    const MenuTarget& menuTarget() const { return m_menuTarget; }
    ScreenSource& screens() const { return *m_screens; }
    SpaceMonitor& spaces() const { return *m_spaces; }
    PointerTracker& pointer() const { return *m_pointer; }
    Feed& feed() const { return *m_feed; }
    LifecycleMonitor& lifecycle() const { return *m_lifecycle; }
    Secrets& secrets() const { return *m_secrets; }
    SettingsModel& settingsModel() const { return *m_settingsModel; }
    AlertNotifier& notifier() const { return *m_notifier; }

    // How long a first configuration waits for the keyring's answer (s).
    static constexpr double secretsWait = 1;
    // The pointer poll while the strip is dropped or the panel open (s), and
    // how late a tick may come.
    static constexpr double pollInterval = 0.25;
    static constexpr double pollLeeway = 0.05;
    // The open panel is refreshed on every this many poll ticks.
    static constexpr int panelRefreshTicks = 4;
    // A hover deadline is never armed closer than this (s); also its leeway.
    static constexpr double minimumHoverDelay = 0.005;
    // The open panel keeps the pointer this far outside its outline (pt).
    static constexpr double panelSlop = 8;
    // At rest the desktop's pointer is heard again only once it could have
    // reached the notch at this speed (pt/s), at most a frame after that (s),
    // and at least this often (s).
    static constexpr double pointerSpeedLimit = 10000;
    static constexpr double hearingLag = 1.0 / 60;
    static constexpr double maximumQuiet = 0.25;
    // How long the desktop's pointer, at `pointer`, goes unheard while it is
    // away from `zone` (window coordinates): the time it takes to reach it at
    // pointerSpeedLimit, plus hearingLag, at most maximumQuiet; none inside it.
    static double quietTime(Point pointer, const Rect& zone);
    // While the poll does not run, the pointer is looked at again this long
    // after it was last (s), whether or not the desktop reported a move: it
    // reports the moves of devices only, not a pointer that a program puts
    // somewhere (a warp).
    static constexpr double lookInterval = 0.25;
    // How long "Hide for 1 Hour" hides an item (s).
    static constexpr double hideDuration = 3600;
    // How many characters a line of the panel's credits holds: with prices
    // beside other rows (two columns), and otherwise.
    static constexpr int twoColumnCreditWidth = 125;
    static constexpr int creditWidth = 82;
    // The hours of live play a day the settings' request estimates assume.
    static constexpr double quotaLiveHours = 8;

    // How long the welcome card takes to fade in and out (s), and the key of
    // those fades on its layer.
    static constexpr double welcomeFadeIn = 0.25;
    static constexpr double welcomeFadeOut = 0.12;
    static constexpr const char* welcomeFadeKey = "fade";

    // The sample the Alerts tab's test button posts at `now`.
    static AlertNote testNote(Instant now);

private:
    // Sources, feed and updates.
    void updateFeed();
    void configureFeed();
    // What the settings ask of the sources now, without secrets or a transport.
    SourceFactory::Options sourceOptions() const;
    void show(const Feed::Update& update);
    void loadQuotes();
    void updatePaused();
    void lifecycleChanged();
    void observeOcclusion();
    // Not hidden for a reason, and the window can be seen.
    bool isWindowVisible() const;
    // Settings.
    void observeSettings();
    void observeGroup(std::vector<AppSettings::Key> keys, std::function<void(NotchController&)> reaction);
    void syncPreferences();
    void refreshSettingsModel();
    // Lanes.
    void replan();
    void configureTickers();
    void feedTickers(const std::vector<ChangeDetector::Pulse>& pulses);
    // Builds the four rows anew from their items: what was on them goes at once.
    void rebuildTickers();
    // Outline.
    Path path(const ShapeState& state) const;
    NotchLayout::Options layoutOptions() const;
    // Pointer: the hover machine fed with where the pointer is, its deadline
    // timer and the poll while the strip is dropped or the panel open.
    void pointerMoved(Point point);
    void scheduleHoverDeadline();
    void phaseChanged();
    // Back to the rest phase with nothing pending and no hover timer armed.
    void restHover();
    void cancelHoverTimers();
    bool wantsPolling() const;
    // Starts or stops the poll; without it, keeps a look armed while the
    // pointer is followed.
    void updatePolling();
    void pollTick();
    // Whether the pointer is looked at without the poll: while the window can
    // be seen and the poll does not run.
    bool wantsLooking() const;
    // Arms the look at the pointer lookInterval from now, in place of any armed.
    void lookLater();
    // Clicks and menus.
    void clicked(Point point);
    void showMenu(Point point, const NotchView::MouseEvent& event);
    void showPinMenu(const PanelRow& row);
    // Pops `entries` up at `location` (view coordinates) and performs the
    // chosen one once the menu has closed.
    void popUp(const std::vector<MenuEntry>& entries, Point location);
    void perform(const MenuEntry::Action& action);
    // Refreshes the open panel and springs the outline to its new size.
    void refreshExpandedPanel();
    // Takeover of the row by a big moment: the resting tickers step aside
    // while it plays and come back when it ends at rest.
    void announce(const std::vector<ChangeDetector::Pulse>& pulses);
    void takeoverEnded();
    // The tickers of the row at rest for the current arrangement.
    std::vector<TickerRenderer*> restingTickers() const;
    // A closed welcome card, fading out: its view, and the model the view
    // reads, go once the fade has played.
    struct ClosingCard {
        std::unique_ptr<OnboardingModel> model;
        std::unique_ptr<OnboardingHostingView> host;
    };
    void dropClosingCard(const ClosingCard* card);
    // Notifications.
    void setNotifications(bool enabled);
    void sendTestNotification();
    void notify(const std::vector<ItemChange>& changes);
    // Panel feeding: whether the panel's size changed.
    bool refreshPanel();
    // The row under `point` (view coordinates): the open panel's, else the
    // strip's item's.
    std::optional<PanelRow> rowAt(Point point) const;
    void refreshScoresFeed();
    PanelStatus panelStatus() const;

    // What callbacks hold: the controller, weakly.
    using WeakSelf = std::weak_ptr<NotchController*>;
    WeakSelf weakSelf() const { return m_self; }
    // The controller behind `self`, or null once it is gone.
    static NotchController* alive(const WeakSelf& self);

    // Declared so that whatever refers to another part goes before it.
    std::unique_ptr<NotchPlatform> m_platform;
    NowFunction m_now;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<TickerRenderer> m_bandTicker;
    std::unique_ptr<TickerRenderer> m_leftTicker;
    std::unique_ptr<TickerRenderer> m_rightTicker;
    std::unique_ptr<TickerRenderer> m_stripTicker;
    std::unique_ptr<TakeoverRenderer> m_takeover;
    std::unique_ptr<PanelRenderer> m_panelList;
    MenuTarget m_menuTarget;
    std::vector<DailyQuote> m_quotes;
    std::unique_ptr<NotchView> m_notchView;
    // After the view, which it shows, and before the pointer tracker, which follows it.
    std::unique_ptr<NotchPanel> m_panel;
    std::unique_ptr<ScreenSource> m_screens;
    std::unique_ptr<SpaceMonitor> m_spaces;
    std::unique_ptr<PointerTracker> m_pointer;
    ShapeStyle m_style;
    std::unique_ptr<Feed> m_feed;
    std::unique_ptr<LifecycleMonitor> m_lifecycle;
    std::unique_ptr<Secrets> m_secrets;
    std::shared_ptr<HTTPTransport> m_searchTransport;
    std::unique_ptr<FollowSearch> m_followSearch;
    std::unique_ptr<SymbolSearch> m_symbolSearch;
    std::unique_ptr<SettingsModel> m_settingsModel;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;

    std::vector<LiveSourcePtr> m_currentSources;
    std::vector<Follow> m_appliedFollows;
    bool m_waitingForSecrets = false;
    // The wait for the keyring's first answer.
    TimerService::TimerPtr m_secretsWait;
    // The observation of the window's visibility.
    Subscription m_occlusionToken;
    std::optional<NotchLayout> m_layout;
    std::optional<Path> m_restingPath;
    std::optional<Path> m_peekPath;
    bool m_isHidden = false;
    HoverMachine m_hover;
    TimerService::TimerPtr m_hoverTimer;
    TimerService::TimerPtr m_pollTimer;
    TimerService::TimerPtr m_lookTimer;
    // Where the pointer was when it was last followed (window coordinates).
    std::optional<Point> m_followedPointer;
    std::optional<ShapeMorph> m_morph;
    std::optional<ShapeState> m_shown;
    std::vector<TickerItem> m_latestItems;
    RowPlan m_plan;
    std::optional<bool> m_wasPeeking;
    bool m_appliedLowPower = false;
    std::vector<SourceInfo> m_sourceInfos;
    std::map<SourceID, SourceStatus> m_latestStatuses;
    std::optional<ScoresFeedStatus> m_scoresFeed;
    std::shared_ptr<ApifyProvider> m_scoresReader;
    bool m_needsNetwork = false;
    bool m_isTickerPaused = false;
    bool m_isMenuOpen = false;
    int m_pollCount = 0;
    std::unique_ptr<AlertNotifier> m_notifier;
    AlertPlanner m_alertPlanner;
    std::unique_ptr<OnboardingModel> m_onboarding;
    std::unique_ptr<OnboardingHostingView> m_onboardingHost;
    std::vector<std::unique_ptr<ClosingCard>> m_closingCards;

    // The demo-mode value the demo reaction last applied.
    bool m_appliedDemoMode = false;
    // One per observed group of settings.
    std::vector<Subscription> m_observations;
    // Lets callbacks find out that the controller is gone; first to go.
    std::shared_ptr<NotchController*> m_self = std::make_shared<NotchController*>(this);
};

} // namespace corvane
