#include "platform/dbus/NetworkWatcher.h"

#include <QPointer>
#include <QTimer>

namespace corvane {

NetworkWatcher::NetworkWatcher(QObject* parent)
    : QObject(parent) {}

bool NetworkWatcher::isSatisfied(QNetworkInformation::Reachability reachability) {
    using Reachability = QNetworkInformation::Reachability;
    return reachability != Reachability::Disconnected && reachability != Reachability::Local;
}

void NetworkWatcher::start(Reports reports) {
    if (m_isStarted)
        return;
    m_isStarted = true;
    m_reports = std::move(reports);
    // Loaded by the feature it must have: the default backend may be one that
    // cannot tell reachability on this machine (or none at all when headless).
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    auto* information = QNetworkInformation::instance();
    if (!information)
        return;
    connect(information, &QNetworkInformation::reachabilityChanged, this, &NetworkWatcher::report);
    QTimer::singleShot(0, this, [this, information = QPointer(information)] {
        if (information)
            report(information->reachability());
    });
}

void NetworkWatcher::report(QNetworkInformation::Reachability reachability) {
    m_reports.pathSatisfied(isSatisfied(reachability));
}

} // namespace corvane
