#pragma once

#include <QDBusConnection>
#include <QString>

#include <chrono>

namespace corvane {

// A well-known name on a bus, asked for by one connection.
class BusName {
public:
    BusName() = delete;

    enum class Answer {
        granted,        // the connection owns the name (now, or already did)
        ownedElsewhere, // another connection owns it
        noAnswer,       // the bus is not connected, refused the request or did not answer in time
    };

    // Asks for `name` on `bus` without queueing behind its owner and without
    // letting a later request take it over. The bus keeps the name for the
    // connection until it closes, and so until the process ends, a crash
    // included. Blocks the calling thread (the one of a QCoreApplication's
    // objects) up to `timeout` for the answer.
    static Answer request(QDBusConnection bus, const QString& name, std::chrono::milliseconds timeout);
};

} // namespace corvane
