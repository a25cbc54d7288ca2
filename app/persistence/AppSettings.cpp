/*
 * Holds the user's settings as typed values in memory and keeps them in step with a key-value
 * store. Snapshot::read builds the whole set from the store, replacing missing or unusable entries
 * with defaults. Every setter goes through assign, which changes the field, notifies observers and
 * then saves it. In the other direction the store's observer calls reload, which reads a fresh
 * snapshot and assigns just the fields that differ, without saving. forEachSetting pairs each key
 * with its field, and both saving and reloading depend on it.
 */
#include "app/persistence/AppSettings.h"

#include "app/alerts/AlertKind.h"
#include "app/following/FollowList.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <cmath>
#include <type_traits>

namespace corvane {

namespace {

using Key = AppSettings::Key;

// The enum's raw value is the name in the store, so renaming a raw value orphans what users have
// saved under the old one.
std::string keyName(Key key) {
    return std::string(rawValue(key));
}

// The range a number setting is held to; none for other keys. A new number setting needs a case
// here and in numberDefault: the default branches accept a forgotten key silently, leaving it
// unlimited and with 0 as its default.
std::optional<AppSettings::Limits> limits(Key key) {
    switch (key) {
    case Key::bandReach:
        return AppSettings::bandReachLimits;
    case Key::stripWidth:
        return AppSettings::stripWidthLimits;
    case Key::scrollSpeed:
        return AppSettings::scrollSpeedLimits;
    case Key::pageInterval:
        return AppSettings::pageIntervalLimits;
    default:
        return std::nullopt;
    }
}

double numberDefault(Key key) {
    switch (key) {
    case Key::bandReach:
        return AppSettings::defaultBandReach;
    case Key::stripWidth:
        return AppSettings::defaultStripWidth;
    case Key::scrollSpeed:
        return AppSettings::defaultScrollSpeed;
    case Key::pageInterval:
        return AppSettings::defaultPageInterval;
    default:
        return 0;
    }
}

// The lower limit is tested first and inclusively, so a value at or below it
// becomes exactly the limit.
double clamped(Key key, double value) {
    const auto range = limits(key);
    if (!range)
        return value;
    if (value <= range->lower)
        value = range->lower;
    // Infinities need no case of their own: positive infinity ends at the upper limit, negative
    // infinity at the lower. NaN fails both comparisons and would pass through unchanged, which is
    // why callers run usable first.
    if (value > range->upper)
        value = range->upper;
    return value;
}

// A number that is not a number has no place between limits: it counts as the default.
double usable(Key key, double value) {
    return std::isnan(value) ? numberDefault(key) : value;
}

// A missing or NaN entry becomes the default before clamping, so the result is never NaN and keeps
// to the key's limits. With limits 1 to 5, a stored 9 reads as 5.
double readNumber(const DefaultsStore& store, Key key) {
    return clamped(key, usable(key, store.number(keyName(key)).value_or(numberDefault(key))));
}

// Missing text and text that matches no raw value both give the fallback, so a value this program
// doesn't know can't make the read fail.
template <RawValueEnum E>
E readEnum(const DefaultsStore& store, Key key, E fallback) {
    const auto text = store.string(keyName(key));
    if (!text)
        return fallback;
    return fromRawValue<E>(std::string_view(*text)).value_or(fallback);
}

bool readBool(const DefaultsStore& store, Key key, bool fallback) {
    return store.boolean(keyName(key)).value_or(fallback);
}

// Takes a name instead of a Key because the legacy lists are read through it too, and those have
// no Key. A missing list and an empty one look the same to the caller.
std::vector<std::string> readStrings(const DefaultsStore& store, std::string_view key) {
    return store.stringList(key).value_or(std::vector<std::string>{});
}

// The list stored as JSON under the key. Data that doesn't decode counts as missing, so the
// callers go on to their legacy lists; a stored empty list is a real answer and is returned as
// such.
template <class T>
std::optional<std::vector<T>> decodedList(const DefaultsStore& store, Key key) {
    const auto data = store.data(keyName(key));
    if (!data)
        return std::nullopt;
    try {
        return decodeJson<std::vector<T>>(data->bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A readable list under the current key wins, even an empty one, so a list the user emptied isn't
// refilled from the legacy symbols.
std::vector<UpstoxInstrument> readWatchlist(const DefaultsStore& store) {
    if (auto stored = decodedList<UpstoxInstrument>(store, Key::watchlist))
        return *stored;
    const auto symbols = readStrings(store, AppSettings::legacyMarketSymbolsKey);
    if (symbols.empty())
        return {};
    // Legacy symbols are resolved against the standard list. When they come out as exactly that
    // list, the answer is empty, the same as when nothing was stored.
    auto list = UpstoxWatchlist::instruments(symbols, UpstoxWatchlist::standard());
    if (list == UpstoxWatchlist::standard())
        return {};
    return list;
}

// The legacy sports list is consulted only while no readable list is stored under the current key.
// The migrated result stays in memory and is saved when setFollows is called.
std::vector<Follow> readFollows(const DefaultsStore& store) {
    if (auto stored = decodedList<Follow>(store, Key::follows))
        return *stored;
    return FollowList::migrated(readStrings(store, AppSettings::legacyFollowedSportsKey));
}

// Leaves out entries whose time has come: with now at 1000, an entry of 1000 is dropped and one of
// 1000.5 is kept. The store itself isn't pruned here.
std::map<std::string, Instant> readHiddenItems(const DefaultsStore& store, Instant now) {
    std::map<std::string, Instant> out;
    for (const auto& [id, seconds] :
         store.numberMap(keyName(Key::hiddenItems)).value_or(std::map<std::string, double>{}))
        if (Instant(seconds) > now)
            out.emplace(id, Instant(seconds));
    return out;
}

// What the store keeps for a value; none removes the key.
template <class T>
std::optional<DefaultsStore::Value> stored(const T& value) {
    // The type of the field picks the stored form at compile time, and each form has to be the one
    // Snapshot::read asks for. A new field type that the store can't hold directly needs its own
    // branch here.
    if constexpr (RawValueEnum<T>) {
        return std::string(rawValue(value));
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        // An unset optional removes the key, which reads back as none.
        if (!value)
            return std::nullopt;
        return *value;
    } else if constexpr (std::is_same_v<T, std::map<std::string, Instant>>) {
        std::map<std::string, double> seconds;
        for (const auto& [id, until] : value)
            seconds.emplace(id, until.secondsSinceReferenceDate());
        return seconds;
    } else if constexpr (std::is_same_v<T, std::vector<UpstoxInstrument>> ||
                         std::is_same_v<T, std::vector<Follow>>) {
        // Throws when a text is not UTF-8; the caller keeps the stored list then.
        return DefaultsStore::Data{encodeJson(value)};
    } else {
        // Flags, numbers and lists of strings are stored as they are.
        return value;
    }
}

} // namespace

// Copies the keys from the enum's own table. The size has to grow with the enum: a key past the
// 29th would be left out, and the constructor would not ask the store's observer to watch it.
const std::array<AppSettings::Key, 29> AppSettings::allKeys = [] {
    std::array<Key, 29> keys{};
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = EnumRawValues<Key>::values[i].first;
    return keys;
}();

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<std::string>& AppSettings::defaultNotifyKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> raw;
        for (const auto& kind : AlertKind::defaultNotified())
            raw.push_back(kind.rawValue);
        return raw;
    }();
    return kinds;
}

// Only reads: clamped numbers, fallbacks and migrated lists are not written back. The result
// depends on `now` as well as on the store, because expired hidden items are left out.
AppSettings::Snapshot AppSettings::Snapshot::read(const DefaultsStore& store, Instant now) {
    Snapshot s;
    s.placement = readEnum(store, Key::placement, Placement::band);
    s.bandReach = readNumber(store, Key::bandReach);
    s.fullScreenBehavior = readEnum(store, Key::fullScreenBehavior, FullScreenBehavior::fullWidth);
    s.stripWidth = readNumber(store, Key::stripWidth);
    s.nonNotchBehavior = readEnum(store, Key::nonNotchBehavior, NonNotchBehavior::simulatedNotch);
    s.tickerMode = readEnum(store, Key::tickerMode, TickerMode::scroll);
    s.scrollSpeed = readNumber(store, Key::scrollSpeed);
    s.pageInterval = readNumber(store, Key::pageInterval);
    s.pinnedItemID = store.string(keyName(Key::pinnedItemID));
    s.pinnedSide = readEnum(store, Key::pinnedSide, PinSide::left);
    s.demoMode = readBool(store, Key::demoMode, true);
    s.showSports = readBool(store, Key::showSports, true);
    s.showMarkets = readBool(store, Key::showMarkets, true);
    s.threadLayout = readEnum(store, Key::threadLayout, ThreadLayout::single);
    s.leftLane = readEnum(store, Key::leftLane, LaneContent::sports);
    s.rightLane = readEnum(store, Key::rightLane, LaneContent::markets);
    s.takeoverPolicy = readEnum(store, Key::takeoverPolicy, TakeoverPolicy::pinned);
    s.showDailyQuote = readBool(store, Key::showDailyQuote, true);
    s.refreshMode = readEnum(store, Key::refreshMode, standardRefreshMode);
    s.watchlist = readWatchlist(store);
    s.favouriteIDs = readStrings(store, keyName(Key::favouriteIDs));
    s.hiddenItems = readHiddenItems(store, now);
    s.expandOnHover = readBool(store, Key::expandOnHover, true);
    s.follows = readFollows(store);
    s.hasCompletedOnboarding = readBool(store, Key::hasCompletedOnboarding, false);
    s.mutedPulseKinds = readStrings(store, keyName(Key::mutedPulseKinds));
    s.notificationsEnabled = readBool(store, Key::notificationsEnabled, false);
    // Only a missing list gives the default kinds; a stored empty list stays empty. That is why
    // this doesn't go through readStrings, which can't tell the two apart.
    s.notifyKinds = store.stringList(keyName(Key::notifyKinds)).value_or(defaultNotifyKinds());
    s.notificationSound = readBool(store, Key::notificationSound, false);
    return s;
}

// Calls the visitor with each key and a pointer to its field. The field types differ, so the
// visitor has to be generic. A setting missing from this list would still change in memory through
// its setter, but would never be saved or picked up by reload. The order here is also the order in
// which reload notifies.
template <class Visitor>
void AppSettings::forEachSetting(Visitor&& visit) {
    visit(Key::placement, &Snapshot::placement);
    visit(Key::bandReach, &Snapshot::bandReach);
    visit(Key::fullScreenBehavior, &Snapshot::fullScreenBehavior);
    visit(Key::stripWidth, &Snapshot::stripWidth);
    visit(Key::nonNotchBehavior, &Snapshot::nonNotchBehavior);
    visit(Key::tickerMode, &Snapshot::tickerMode);
    visit(Key::scrollSpeed, &Snapshot::scrollSpeed);
    visit(Key::pageInterval, &Snapshot::pageInterval);
    visit(Key::pinnedItemID, &Snapshot::pinnedItemID);
    visit(Key::pinnedSide, &Snapshot::pinnedSide);
    visit(Key::demoMode, &Snapshot::demoMode);
    visit(Key::showSports, &Snapshot::showSports);
    visit(Key::showMarkets, &Snapshot::showMarkets);
    visit(Key::threadLayout, &Snapshot::threadLayout);
    visit(Key::leftLane, &Snapshot::leftLane);
    visit(Key::rightLane, &Snapshot::rightLane);
    visit(Key::takeoverPolicy, &Snapshot::takeoverPolicy);
    visit(Key::showDailyQuote, &Snapshot::showDailyQuote);
    visit(Key::refreshMode, &Snapshot::refreshMode);
    visit(Key::watchlist, &Snapshot::watchlist);
    visit(Key::favouriteIDs, &Snapshot::favouriteIDs);
    visit(Key::hiddenItems, &Snapshot::hiddenItems);
    visit(Key::expandOnHover, &Snapshot::expandOnHover);
    visit(Key::follows, &Snapshot::follows);
    visit(Key::hasCompletedOnboarding, &Snapshot::hasCompletedOnboarding);
    visit(Key::mutedPulseKinds, &Snapshot::mutedPulseKinds);
    visit(Key::notificationsEnabled, &Snapshot::notificationsEnabled);
    visit(Key::notifyKinds, &Snapshot::notifyKinds);
    visit(Key::notificationSound, &Snapshot::notificationSound);
}

// The first snapshot is read with m_store and m_now, so both must be declared before m_values in
// the class: members are initialised in declaration order, whatever order is written here.
AppSettings::AppSettings(DefaultsStore& store, MainExecutor& mainExecutor, NowFunction now)
    : m_store(store)
    , m_now(std::move(now))
    , m_values(Snapshot::read(store, m_now())) {
    std::vector<std::string> keys;
    for (Key key : allKeys)
        keys.push_back(keyName(key));
    // The legacy names are not in allKeys, so a change to them alone isn't watched for.
    m_observer = std::make_unique<DefaultsObserver>(store, std::move(keys), mainExecutor,
                                                    [weak = std::weak_ptr<AppSettings*>(m_self)] {
                                                        if (auto self = weak.lock())
                                                            (*self)->reload();
                                                    });
}

AppSettings::~AppSettings() = default;

// Observers are told before the store is written, and only when the value differs. Saving happens
// even for an equal value: setDemoMode(true) with nothing stored notifies nobody, since true is
// already the default, but still puts the key in the store.
template <class T>
void AppSettings::assign(Key key, T Snapshot::*member, T value, WriteThrough writing) {
    if (!(m_values.*member == value)) {
        m_values.*member = std::move(value);
        m_observers.notify(key);
    }
    if (writing == WriteThrough::on)
        writeThrough(key);
}

// Chosen over the template for number fields. With limits 1 to 5 and a current value of 3,
// assigning 9 sets the field to 9 and notifies, then the inner call sets 5 and notifies again.
// Saving reads the field, not the argument, so 5 is what reaches the store.
void AppSettings::assign(Key key, double Snapshot::*member, double value, WriteThrough writing) {
    // Has to come first. NaN is unequal even to itself, so it would count as a change every time,
    // and the clamping step below would call itself without end.
    value = usable(key, value);
    if (m_values.*member != value) {
        m_values.*member = value;
        m_observers.notify(key);
    }
    // An out-of-range value is assigned again, clamped, before anything is written.
    if (const double limited = clamped(key, value); limited != value)
        assign(key, member, limited, writing);
    if (writing == WriteThrough::on)
        writeThrough(key);
}

// Saves the field's current value. The key is known only at run time, so the walk over all
// settings is what finds the field with its proper type.
void AppSettings::writeThrough(Key key) {
    forEachSetting([this, key](Key candidate, auto member) {
        if (candidate != key)
            return;
        const std::string name = keyName(key);
        try {
            if (auto value = stored(m_values.*member))
                m_store.set(name, std::move(*value));
            else
                m_store.remove(name);
        } catch (const std::exception& error) {
            // The new value stays in memory while the store keeps the old one, so a later reload
            // brings the old value back.
            Log::app().error("Couldn't save the setting " + name + ": " + error.what() +
                             "; kept the stored value");
        }
    });
}

// Takes over changes made in the store. Saving is off so that the store keeps what it holds, even
// where reading clamped a number or fell back to a default. Hidden items that have expired since
// the last read also disappear from memory here, and observers hear of it.
void AppSettings::reload() {
    const Snapshot fresh = Snapshot::read(m_store, m_now());
    forEachSetting([this, &fresh](Key key, auto member) {
        if (!(m_values.*member == fresh.*member))
            assign(key, member, fresh.*member, WriteThrough::off);
    });
}

// The callback gets just the key and has to read the value itself. It can't tell from the key
// whether a setter or a reload made the change.
Subscription AppSettings::observe(std::function<void(Key)> onChange) {
    return m_observers.add(std::move(onChange));
}

void AppSettings::setPlacement(Placement value) {
    assign(Key::placement, &Snapshot::placement, value);
}
// A number setting: out-of-range input is limited and NaN becomes the default, so callers needn't
// check first. The same holds for the strip width, scroll speed and page interval.
void AppSettings::setBandReach(double value) {
    assign(Key::bandReach, &Snapshot::bandReach, value);
}
void AppSettings::setFullScreenBehavior(FullScreenBehavior value) {
    assign(Key::fullScreenBehavior, &Snapshot::fullScreenBehavior, value);
}
void AppSettings::setStripWidth(double value) {
    assign(Key::stripWidth, &Snapshot::stripWidth, value);
}
void AppSettings::setNonNotchBehavior(NonNotchBehavior value) {
    assign(Key::nonNotchBehavior, &Snapshot::nonNotchBehavior, value);
}
void AppSettings::setTickerMode(TickerMode value) {
    assign(Key::tickerMode, &Snapshot::tickerMode, value);
}
void AppSettings::setScrollSpeed(double value) {
    assign(Key::scrollSpeed, &Snapshot::scrollSpeed, value);
}
void AppSettings::setPageInterval(double value) {
    assign(Key::pageInterval, &Snapshot::pageInterval, value);
}
// Passing none unpins and removes the key from the store.
void AppSettings::setPinnedItemID(std::optional<std::string> value) {
    assign(Key::pinnedItemID, &Snapshot::pinnedItemID, std::move(value));
}
void AppSettings::setPinnedSide(PinSide value) {
    assign(Key::pinnedSide, &Snapshot::pinnedSide, value);
}
void AppSettings::setDemoMode(bool value) {
    assign(Key::demoMode, &Snapshot::demoMode, value);
}
void AppSettings::setShowSports(bool value) {
    assign(Key::showSports, &Snapshot::showSports, value);
}
void AppSettings::setShowMarkets(bool value) {
    assign(Key::showMarkets, &Snapshot::showMarkets, value);
}
void AppSettings::setThreadLayout(ThreadLayout value) {
    assign(Key::threadLayout, &Snapshot::threadLayout, value);
}
void AppSettings::setLeftLane(LaneContent value) {
    assign(Key::leftLane, &Snapshot::leftLane, value);
}
void AppSettings::setRightLane(LaneContent value) {
    assign(Key::rightLane, &Snapshot::rightLane, value);
}
void AppSettings::setTakeoverPolicy(TakeoverPolicy value) {
    assign(Key::takeoverPolicy, &Snapshot::takeoverPolicy, value);
}
void AppSettings::setShowDailyQuote(bool value) {
    assign(Key::showDailyQuote, &Snapshot::showDailyQuote, value);
}
void AppSettings::setRefreshMode(RefreshMode value) {
    assign(Key::refreshMode, &Snapshot::refreshMode, value);
}
// Saved as JSON. From then on the stored list, even an empty one, takes precedence over the legacy
// symbols.
void AppSettings::setWatchlist(std::vector<UpstoxInstrument> value) {
    assign(Key::watchlist, &Snapshot::watchlist, std::move(value));
}
void AppSettings::setFavouriteIDs(std::vector<std::string> value) {
    assign(Key::favouriteIDs, &Snapshot::favouriteIDs, std::move(value));
}
// Entries already expired are accepted and saved as given; the next read of the store leaves them
// out.
void AppSettings::setHiddenItems(std::map<std::string, Instant> value) {
    assign(Key::hiddenItems, &Snapshot::hiddenItems, std::move(value));
}
void AppSettings::setExpandOnHover(bool value) {
    assign(Key::expandOnHover, &Snapshot::expandOnHover, value);
}
// Saved as JSON, which ends the use of the legacy sports list. If a text in it isn't UTF-8, the
// save fails with a log line and the change lasts in memory only.
void AppSettings::setFollows(std::vector<Follow> value) {
    assign(Key::follows, &Snapshot::follows, std::move(value));
}
void AppSettings::setHasCompletedOnboarding(bool value) {
    assign(Key::hasCompletedOnboarding, &Snapshot::hasCompletedOnboarding, value);
}
void AppSettings::setMutedPulseKinds(std::vector<std::string> value) {
    assign(Key::mutedPulseKinds, &Snapshot::mutedPulseKinds, std::move(value));
}
void AppSettings::setNotificationsEnabled(bool value) {
    assign(Key::notificationsEnabled, &Snapshot::notificationsEnabled, value);
}
// An empty list is saved as such and doesn't bring the default kinds back.
void AppSettings::setNotifyKinds(std::vector<std::string> value) {
    assign(Key::notifyKinds, &Snapshot::notifyKinds, std::move(value));
}
void AppSettings::setNotificationSound(bool value) {
    assign(Key::notificationSound, &Snapshot::notificationSound, value);
}

} // namespace corvane
