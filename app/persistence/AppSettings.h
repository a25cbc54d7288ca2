#pragma once

#include "app/persistence/DefaultsObserver.h"
#include "app/persistence/FullScreenBehavior.h"
#include "app/persistence/NonNotchBehavior.h"
#include "app/ticker/LaneContent.h"
#include "app/ticker/PinSide.h"
#include "app/ticker/Placement.h"
#include "app/ticker/TakeoverPolicy.h"
#include "app/ticker/ThreadLayout.h"
#include "app/ticker/TickerMode.h"
#include "engine/async/MainExecutor.h"
#include "engine/base/Instant.h"
#include "engine/base/ObserverList.h"
#include "engine/base/RawValueEnum.h"
#include "engine/source/RefreshMode.h"
#include "markets/upstox/UpstoxInstrument.h"
#include "platform/defaults/DefaultsStore.h"
#include "sports/model/Follow.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Every user choice of the application, over the settings file (DefaultsStore):
// 29 settings, each under a key of its own, plus two older keys read only to
// migrate an earlier layout (`marketSymbols`, `followedSports`).
//
// - Write-through: every assignment writes its key at once, also when the value
//   is unchanged; numbers are clamped first, and a clamped assignment notifies
//   twice (the value assigned, then the clamped one) and writes only the clamped
//   value. A value that cannot be written (a text that is not UTF-8) leaves the
//   stored value as it was and logs one error line on Log.app.
// - Reading the store (at construction and on every reload) applies defaults,
//   limits and the migration, and never writes. A missing key, a value of
//   another type, or a text that names no case reads as the default.
// - Every change of one of the 29 keys in the store, the program's own writes
//   and outside edits of the file alike, leads to reload() on a later turn of the
//   main thread, which assigns only the settings whose value differs, in the
//   snapshot's order, without writing them back (what an observer assigns in
//   answer is written as usual).
//
// Observers hear of each setting whose value really changed, after it changed.
// Main thread only. The store and the executor must outlive the settings.
class AppSettings {
public:
    // The 29 keys, in the order they are observed. The raw text is the key in the
    // store and the property's name.
    enum class Key {
        mutedPulseKinds,
        notificationsEnabled,
        notifyKinds,
        notificationSound,
        placement,
        bandReach,
        fullScreenBehavior,
        stripWidth,
        nonNotchBehavior,
        tickerMode,
        scrollSpeed,
        pageInterval,
        pinnedItemID,
        pinnedSide,
        demoMode,
        showSports,
        showMarkets,
        threadLayout,
        leftLane,
        rightLane,
        takeoverPolicy,
        showDailyQuote,
        refreshMode,
        watchlist,
        favouriteIDs,
        hiddenItems,
        expandOnHover,
        follows,
        hasCompletedOnboarding,
    };
    static const std::array<Key, 29> allKeys;

    // The older keys, read while the new key is missing or does not decode, never
    // written or removed.
    static constexpr std::string_view legacyMarketSymbolsKey = "marketSymbols";
    static constexpr std::string_view legacyFollowedSportsKey = "followedSports";

    struct Limits {
        double lower;
        double upper;
    };
    static constexpr Limits bandReachLimits{40, 2000};
    static constexpr Limits stripWidthLimits{280, 520};
    static constexpr Limits scrollSpeedLimits{0, 120};
    static constexpr Limits pageIntervalLimits{3, 30};
    static constexpr double defaultBandReach = 150;
    static constexpr double defaultStripWidth = 380;
    static constexpr double defaultScrollSpeed = 40;
    static constexpr double defaultPageInterval = 6;
    // The speeds the settings' speed control snaps to; the store itself takes any
    // speed within the limits.
    static constexpr std::array<double, 4> scrollSpeedSnaps{0, 20, 40, 80};
    // The raw kinds of change notified until the user picks others.
    static const std::vector<std::string>& defaultNotifyKinds();

    // Reads every setting from `store` (writing nothing, notifying no one) and
    // starts observing its 29 keys. `now` decides which hidden items have expired.
    AppSettings(DefaultsStore& store, MainExecutor& mainExecutor, NowFunction now);
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;
    ~AppSettings();

    // Where the strip rests.
    Placement placement() const { return m_values.placement; }
    void setPlacement(Placement value);
    // How far the band reaches on each side of the notch, in points.
    double bandReach() const { return m_values.bandReach; }
    void setBandReach(double value);
    FullScreenBehavior fullScreenBehavior() const { return m_values.fullScreenBehavior; }
    void setFullScreenBehavior(FullScreenBehavior value);
    // Width of the strip below the notch, in points.
    double stripWidth() const { return m_values.stripWidth; }
    void setStripWidth(double value);
    NonNotchBehavior nonNotchBehavior() const { return m_values.nonNotchBehavior; }
    void setNonNotchBehavior(NonNotchBehavior value);
    TickerMode tickerMode() const { return m_values.tickerMode; }
    void setTickerMode(TickerMode value);
    // Marquee speed, in points per second.
    double scrollSpeed() const { return m_values.scrollSpeed; }
    void setScrollSpeed(double value);
    // How long each page stays, in seconds.
    double pageInterval() const { return m_values.pageInterval; }
    void setPageInterval(double value);
    // The pinned item's id; none removes the key.
    const std::optional<std::string>& pinnedItemID() const { return m_values.pinnedItemID; }
    void setPinnedItemID(std::optional<std::string> value);
    PinSide pinnedSide() const { return m_values.pinnedSide; }
    void setPinnedSide(PinSide value);
    // Demo replays instead of the network sources.
    bool demoMode() const { return m_values.demoMode; }
    void setDemoMode(bool value);
    bool showSports() const { return m_values.showSports; }
    void setShowSports(bool value);
    bool showMarkets() const { return m_values.showMarkets; }
    void setShowMarkets(bool value);
    ThreadLayout threadLayout() const { return m_values.threadLayout; }
    void setThreadLayout(ThreadLayout value);
    LaneContent leftLane() const { return m_values.leftLane; }
    void setLeftLane(LaneContent value);
    LaneContent rightLane() const { return m_values.rightLane; }
    void setRightLane(LaneContent value);
    TakeoverPolicy takeoverPolicy() const { return m_values.takeoverPolicy; }
    void setTakeoverPolicy(TakeoverPolicy value);
    bool showDailyQuote() const { return m_values.showDailyQuote; }
    void setShowDailyQuote(bool value);
    RefreshMode refreshMode() const { return m_values.refreshMode; }
    void setRefreshMode(RefreshMode value);
    // The market watch list; empty stands for the standard one, which readers of
    // this setting substitute.
    const std::vector<UpstoxInstrument>& watchlist() const { return m_values.watchlist; }
    void setWatchlist(std::vector<UpstoxInstrument> value);
    const std::vector<std::string>& favouriteIDs() const { return m_values.favouriteIDs; }
    void setFavouriteIDs(std::vector<std::string> value);
    // Item id (or id prefix) to the moment until which it stays hidden; entries
    // not later than the moment of reading are left out when the store is read.
    const std::map<std::string, Instant>& hiddenItems() const { return m_values.hiddenItems; }
    void setHiddenItems(std::map<std::string, Instant> value);
    bool expandOnHover() const { return m_values.expandOnHover; }
    void setExpandOnHover(bool value);
    // The follow list (see FollowList); empty means every sport.
    const std::vector<Follow>& follows() const { return m_values.follows; }
    void setFollows(std::vector<Follow> value);
    bool hasCompletedOnboarding() const { return m_values.hasCompletedOnboarding; }
    void setHasCompletedOnboarding(bool value);
    // Raw ChangeKind texts whose pulses are muted.
    const std::vector<std::string>& mutedPulseKinds() const { return m_values.mutedPulseKinds; }
    void setMutedPulseKinds(std::vector<std::string> value);
    bool notificationsEnabled() const { return m_values.notificationsEnabled; }
    void setNotificationsEnabled(bool value);
    // Raw ChangeKind texts posted as notifications.
    const std::vector<std::string>& notifyKinds() const { return m_values.notifyKinds; }
    void setNotifyKinds(std::vector<std::string> value);
    bool notificationSound() const { return m_values.notificationSound; }
    void setNotificationSound(bool value);

    // Brings every setting in line with the store: assigns, in the snapshot's
    // order, each setting whose value differs, writing nothing.
    void reload();

    // Calls `onChange` with the key of every setting whose value changed, right
    // after it changed, until the subscription ends. Callbacks may assign settings.
    [[nodiscard]] Subscription observe(std::function<void(Key)> onChange);

private:
    // One complete read of the store, in the order reload() assigns.
    struct Snapshot {
        Placement placement = Placement::band;
        double bandReach = defaultBandReach;
        FullScreenBehavior fullScreenBehavior = FullScreenBehavior::fullWidth;
        double stripWidth = defaultStripWidth;
        NonNotchBehavior nonNotchBehavior = NonNotchBehavior::simulatedNotch;
        TickerMode tickerMode = TickerMode::scroll;
        double scrollSpeed = defaultScrollSpeed;
        double pageInterval = defaultPageInterval;
        std::optional<std::string> pinnedItemID;
        PinSide pinnedSide = PinSide::left;
        bool demoMode = true;
        bool showSports = true;
        bool showMarkets = true;
        ThreadLayout threadLayout = ThreadLayout::single;
        LaneContent leftLane = LaneContent::sports;
        LaneContent rightLane = LaneContent::markets;
        TakeoverPolicy takeoverPolicy = TakeoverPolicy::pinned;
        bool showDailyQuote = true;
        RefreshMode refreshMode = RefreshMode::every5Minutes;
        std::vector<UpstoxInstrument> watchlist;
        std::vector<std::string> favouriteIDs;
        std::map<std::string, Instant> hiddenItems;
        bool expandOnHover = true;
        std::vector<Follow> follows;
        bool hasCompletedOnboarding = false;
        std::vector<std::string> mutedPulseKinds;
        bool notificationsEnabled = false;
        std::vector<std::string> notifyKinds = defaultNotifyKinds();
        bool notificationSound = false;

        static Snapshot read(const DefaultsStore& store, Instant now);
    };

    // Visits (key, member) for every setting, in the snapshot's order.
    template <class Visitor>
    static void forEachSetting(Visitor&& visit);

    // Whether an assignment writes its key: every one does, except those reload()
    // makes itself (assignments that observers make meanwhile still write).
    enum class WriteThrough { on, off };

    template <class T>
    void assign(Key key, T Snapshot::*member, T value, WriteThrough writing = WriteThrough::on);
    void assign(Key key, double Snapshot::*member, double value, WriteThrough writing = WriteThrough::on);
    void writeThrough(Key key);

    DefaultsStore& m_store;
    NowFunction m_now;
    Snapshot m_values;
    ObserverList<Key> m_observers;
    // Lets calls posted by the observer find out that the settings are gone.
    std::shared_ptr<AppSettings*> m_self = std::make_shared<AppSettings*>(this);
    std::unique_ptr<DefaultsObserver> m_observer;
};

template <>
struct EnumRawValues<AppSettings::Key> {
    using Key = AppSettings::Key;
    static constexpr std::array values{
        std::pair{Key::mutedPulseKinds, std::string_view("mutedPulseKinds")},
        std::pair{Key::notificationsEnabled, std::string_view("notificationsEnabled")},
        std::pair{Key::notifyKinds, std::string_view("notifyKinds")},
        std::pair{Key::notificationSound, std::string_view("notificationSound")},
        std::pair{Key::placement, std::string_view("placement")},
        std::pair{Key::bandReach, std::string_view("bandReach")},
        std::pair{Key::fullScreenBehavior, std::string_view("fullScreenBehavior")},
        std::pair{Key::stripWidth, std::string_view("stripWidth")},
        std::pair{Key::nonNotchBehavior, std::string_view("nonNotchBehavior")},
        std::pair{Key::tickerMode, std::string_view("tickerMode")},
        std::pair{Key::scrollSpeed, std::string_view("scrollSpeed")},
        std::pair{Key::pageInterval, std::string_view("pageInterval")},
        std::pair{Key::pinnedItemID, std::string_view("pinnedItemID")},
        std::pair{Key::pinnedSide, std::string_view("pinnedSide")},
        std::pair{Key::demoMode, std::string_view("demoMode")},
        std::pair{Key::showSports, std::string_view("showSports")},
        std::pair{Key::showMarkets, std::string_view("showMarkets")},
        std::pair{Key::threadLayout, std::string_view("threadLayout")},
        std::pair{Key::leftLane, std::string_view("leftLane")},
        std::pair{Key::rightLane, std::string_view("rightLane")},
        std::pair{Key::takeoverPolicy, std::string_view("takeoverPolicy")},
        std::pair{Key::showDailyQuote, std::string_view("showDailyQuote")},
        std::pair{Key::refreshMode, std::string_view("refreshMode")},
        std::pair{Key::watchlist, std::string_view("watchlist")},
        std::pair{Key::favouriteIDs, std::string_view("favouriteIDs")},
        std::pair{Key::hiddenItems, std::string_view("hiddenItems")},
        std::pair{Key::expandOnHover, std::string_view("expandOnHover")},
        std::pair{Key::follows, std::string_view("follows")},
        std::pair{Key::hasCompletedOnboarding, std::string_view("hasCompletedOnboarding")},
    };
};

} // namespace corvane
