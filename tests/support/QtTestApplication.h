#pragma once

#include <QApplication>
#include <QByteArray>

namespace corvane::testing {

// The Qt application the Qt tests need, made on first use; on the offscreen
// platform unless QT_QPA_PLATFORM names another. It lives until the process
// ends: tearing Qt down between tests is not supported. Header-only so that test
// support does not depend on Qt.
inline QApplication& qtTestApplication() {
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        static int argc = 1;
        static char name[] = "corvane-tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

} // namespace corvane::testing
