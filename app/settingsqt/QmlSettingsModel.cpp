/*
 * Passes the view's reads and writes on to the settings model, converting types on the way, and
 * its requests to callbacks set on the model. State stays in the model; the callback given to
 * m_watch emits `changed` so that the view reads it again.
 */
#include "app/settingsqt/QmlSettingsModel.h"

#include "platform/qt/QtConversion.h"

namespace corvane {

namespace {

// Calling an empty std::function throws, so a request nobody has set is dropped here.
void call(const std::function<void()>& request) {
    if (request)
        request();
}

} // namespace

QmlSettingsModel::QmlSettingsModel(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_watch(model, [this] { emit changed(); }) {}

int QmlSettingsModel::selectedTab() const {
    return static_cast<int>(rawValue(m_model.selectedTab()));
}

void QmlSettingsModel::setSelectedTab(int index) {
    // The index becomes a tab only if it is the raw value of one; otherwise the selection stays.
    if (const std::optional<SettingsModel::Tab> tab = fromRawValue<SettingsModel::Tab>(int64_t{index}))
        m_model.setSelectedTab(*tab);
}

QStringList QmlSettingsModel::quotaLines() const {
    return toQStringList(m_model.quotaLines());
}

bool QmlSettingsModel::startsAtLogin() const {
    return m_model.startsAtLogin();
}

QString QmlSettingsModel::loginItemProblem() const {
    return toQString(m_model.loginItemProblem().value_or(""));
}

void QmlSettingsModel::setStartsAtLogin(bool enabled) {
    m_model.setStartsAtLogin(enabled);
}

void QmlSettingsModel::showWelcome() {
    call(m_model.onShowWelcome);
}

void QmlSettingsModel::sendTestNotification() {
    call(m_model.onTestNotification);
}

void QmlSettingsModel::openNotificationSettings() {
    call(m_model.onOpenNotificationSettings);
}

} // namespace corvane
