#pragma once

#include "engine/system/LifecycleWatcher.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QDBusMessage;

namespace corvane {

// What the watchers of system services on a bus share: a QObject on the main
// thread over one connection, whose questions to a service are answered
// asynchronously. A bus that is not connected, a missing service and a failed
// call are all silence: the state they would tell of never happens. Nothing is
// logged.
class BusWatcher : public QObject, public LifecycleWatcher {
    Q_OBJECT

public:
    static inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

    explicit BusWatcher(QDBusConnection bus, QObject* parent = nullptr);
    ~BusWatcher() override;

    // Keeps `reports` and, on a connected bus, calls watch(); later calls do nothing.
    void start(Reports reports) final;

protected:
    // Connects to the service's signals and asks for its current state.
    virtual void watch() = 0;

    const Reports& reports() const { return m_reports; }
    QDBusConnection& bus() { return m_bus; }

    // Calls `method`; `done` gets the answer on the main thread, unless the call
    // failed or this watcher is gone by then.
    void call(const QString& service, const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments, std::function<void(const QDBusMessage&)> done);
    // Reads a property the same way; `done` gets its value.
    void readProperty(const QString& service, const QString& path, const QString& interface,
                      const QString& name, std::function<void(const QVariant&)> done);
    // Connects the object's PropertiesChanged signal to `slot` (a slot taking
    // QString, QVariantMap, QStringList).
    void watchProperties(const QString& service, const QString& path, const char* slot);

private:
    QDBusConnection m_bus;
    Reports m_reports;
    bool m_isStarted = false;
};

} // namespace corvane
