/*
 * Passes the Data tab's texts and actions between QML and the rules, converting strings on the
 * way. It caches nothing: a change in either the watched model or the secrets emits one common
 * signal, and the view then reads the properties again.
 */
#include "app/settingsqt/QmlDataTab.h"

#include "app/persistence/Secrets.h"
#include "platform/qt/QtConversion.h"

namespace corvane {

// Secrets have observers of their own, so they need a second subscription beside the watch. Both
// callbacks capture this; as the last members, they end before m_tab is destroyed.
QmlDataTab::QmlDataTab(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_tab(model)
    , m_watch(model, [this] { emit changed(); })
    , m_secrets(model.secrets().observe([this](Secrets::Property) { emit changed(); })) {}

QStringList QmlDataTab::statusLines() const {
    return toQStringList(m_model.statusLines());
}

QString QmlDataTab::keyringNote() const {
    return toQString(m_tab.keyringNote().value_or(""));
}

QStringList QmlDataTab::attributionLines() const {
    return toQStringList(m_model.attributionLines());
}

QString QmlDataTab::tokenStatus() const {
    return toQString(m_tab.tokenStatus());
}

QString QmlDataTab::accountStatus() const {
    return toQString(m_tab.accountStatus());
}

// Depends on the typed text alone, not on what is stored, as the rule is static.
bool QmlDataTab::canSaveToken(const QString& field) const {
    return DataTab::canSaveToken(field.toStdString());
}

void QmlDataTab::saveToken(const QString& field) {
    m_tab.saveToken(field.toStdString());
}

bool QmlDataTab::canSaveAccount(const QString& email, const QString& password) const {
    return DataTab::canSaveAccount(email.toStdString(), password.toStdString());
}

void QmlDataTab::saveAccount(const QString& email, const QString& password) {
    m_tab.saveAccount(email.toStdString(), password.toStdString());
}

} // namespace corvane
