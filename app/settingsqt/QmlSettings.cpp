/*
 * Mirrors a fixed table of settings into a QML property map, in both directions. The table pairs
 * each key with a function that reads the setting as a QVariant and one that checks a QVariant's
 * type before calling the setter. Changes in the settings arrive through the subscription and are
 * inserted into the map; assignments from QML arrive in updateValue(), which answers with what the
 * setting then holds.
 */
#include "app/settingsqt/QmlSettings.h"

#include "platform/qt/QtConversion.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

namespace {

using Key = AppSettings::Key;

QVariant toVariant(bool value) {
    return value;
}

QVariant toVariant(double value) {
    return value;
}

template <RawValueEnum E>
QVariant toVariant(E value) {
    return toQString(rawValue(value));
}

// The value QML assigned, when it has the setting's type.
template <class T>
std::optional<T> fromVariant(const QVariant& value) {
    // The type is checked before converting, because QVariant converts freely: the text "off"
    // would become true as a bool.
    if constexpr (std::is_same_v<T, bool>) {
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        return value.toBool();
    } else if constexpr (std::is_same_v<T, double>) {
        // QML hands over a whole number such as 5 as an int and 5.5 as a double, so both are
        // taken. NaN and the infinities are refused below.
        const bool isNumber = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int;
        if (!isNumber || !std::isfinite(value.toDouble()))
            return std::nullopt;
        return value.toDouble();
    } else {
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        // A text that names no case gives an empty optional. The temporary string lives until the
        // end of this statement, long enough for the view into it.
        return fromRawValue<T>(std::string_view(value.toString().toStdString()));
    }
}

// One setting as a property: its value for QML and the assignment from QML.
struct Entry {
    // Plain function pointers suffice for the two functions below, since their lambdas capture
    // nothing: getter and setter are template arguments.
    Key key;
    QVariant (*read)(const AppSettings&);
    void (*write)(AppSettings&, const QVariant&);
};

// Takes the setting's type from the getter's return type, stripped of const and reference, so a
// getter returning bool selects fromVariant<bool>. A refused value never reaches the setter.
template <auto getter, auto setter>
Entry entry(Key key) {
    using T = std::remove_cvref_t<decltype((std::declval<const AppSettings&>().*getter)())>;
    return {key, [](const AppSettings& settings) { return toVariant((settings.*getter)()); },
            [](AppSettings& settings, const QVariant& value) {
                if (const std::optional<T> typed = fromVariant<T>(value))
                    (settings.*setter)(*typed);
            }};
}

const std::vector<Entry>& entries() {
    using S = AppSettings;
    // Built on the first call and constant from then on, so the pointers find() returns stay
    // valid. A setting missing from this table is no property in QML.
    static const std::vector<Entry> all{
        entry<&S::demoMode, &S::setDemoMode>(Key::demoMode),
        entry<&S::refreshMode, &S::setRefreshMode>(Key::refreshMode),
        entry<&S::placement, &S::setPlacement>(Key::placement),
        entry<&S::fullScreenBehavior, &S::setFullScreenBehavior>(Key::fullScreenBehavior),
        entry<&S::nonNotchBehavior, &S::setNonNotchBehavior>(Key::nonNotchBehavior),
        entry<&S::tickerMode, &S::setTickerMode>(Key::tickerMode),
        entry<&S::pageInterval, &S::setPageInterval>(Key::pageInterval),
        entry<&S::threadLayout, &S::setThreadLayout>(Key::threadLayout),
        entry<&S::leftLane, &S::setLeftLane>(Key::leftLane),
        entry<&S::rightLane, &S::setRightLane>(Key::rightLane),
        entry<&S::pinnedSide, &S::setPinnedSide>(Key::pinnedSide),
        entry<&S::showDailyQuote, &S::setShowDailyQuote>(Key::showDailyQuote),
        entry<&S::expandOnHover, &S::setExpandOnHover>(Key::expandOnHover),
        entry<&S::takeoverPolicy, &S::setTakeoverPolicy>(Key::takeoverPolicy),
        entry<&S::notificationsEnabled, &S::setNotificationsEnabled>(Key::notificationsEnabled),
        entry<&S::notificationSound, &S::setNotificationSound>(Key::notificationSound),
    };
    return all;
}

const Entry* find(Key key) {
    const auto& all = entries();
    const auto found = std::find_if(all.begin(), all.end(), [key](const Entry& e) { return e.key == key; });
    return found == all.end() ? nullptr : &*found;
}

QString name(Key key) {
    return toQString(rawValue(key));
}

} // namespace

// Passing `this` selects the base constructor meant for subclasses, which lets the map's dynamic
// properties build on this class's own meta-object.
QmlSettings::QmlSettings(AppSettings& settings, QObject* parent)
    : QQmlPropertyMap(this, parent)
    , m_settings(settings) {
    for (const Entry& entry : entries())
        insert(name(entry.key), entry.read(settings));
    // insert() does not go through updateValue(), so a change coming from the settings is not
    // written back to them. Keys outside the table are skipped.
    m_subscription = settings.observe([this](Key key) {
        if (const Entry* changed = find(key))
            insert(name(key), changed->read(m_settings));
    });
}

QmlSettings::~QmlSettings() = default;

// The map stores whatever is returned here. Assigning the number 3 to a flag fails the type check,
// the setter is not called, and the old flag is returned and kept.
QVariant QmlSettings::updateValue(const QString& key, const QVariant& input) {
    const std::optional<Key> setting = fromRawValue<Key>(std::string_view(key.toStdString()));
    const Entry* found = setting ? find(*setting) : nullptr;
    if (!found)
        return value(key);
    found->write(m_settings, input);
    // What the setting holds now: the value assigned, or the old one when it was refused.
    return found->read(m_settings);
}

} // namespace corvane
