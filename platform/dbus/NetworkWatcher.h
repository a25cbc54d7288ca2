#pragma once

#include "engine/system/LifecycleWatcher.h"

#include <QNetworkInformation>
#include <QObject>

namespace corvane {

// Whether the network can be used, from Qt's network information (a backend
// loaded for reachability: NetworkManager, or GLib's monitor). The path counts
// as unusable while the machine is disconnected or only has local links (no
// route out); every other verdict, an unknown one included, counts as usable.
// Without a backend the machine counts as online and nothing is reported.
// Reports the current verdict once after start(), then every change.
class NetworkWatcher final : public QObject, public LifecycleWatcher {
    Q_OBJECT

public:
    explicit NetworkWatcher(QObject* parent = nullptr);

    void start(Reports reports) override;

    static bool isSatisfied(QNetworkInformation::Reachability reachability);

private:
    void report(QNetworkInformation::Reachability reachability);

    Reports m_reports;
    bool m_isStarted = false;
};

} // namespace corvane
