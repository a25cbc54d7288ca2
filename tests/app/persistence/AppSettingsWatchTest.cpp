/*
 * Follows an outside edit from the file through the watcher and the store to the settings'
 * observers. File notices arrive through Qt's event loop, while the reload waits in an executor
 * drained by hand, so the test first pumps events and then drains.
 */
#include "app/persistence/AppSettings.h"

#include "engine/base/AtomicFile.h"
#include "platform/defaults/qt/DefaultsWatcher.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace corvane {
namespace {

// The whole road of an outside edit: the file replaced by another program, the
// watcher, the store, a reload on the main thread, the settings' observers.
TEST(AppSettingsWatchTest, AnOutsideEditOfTheFileReachesTheObservers) {
    testing::qtTestApplication();
    testing::TemporaryFolder folder;
    testing::ManualMainExecutor main;
    DefaultsStore store(folder / "Corvane/settings.json");
    DefaultsWatcher watcher(store);
    AppSettings settings(store, main, [] { return Instant(725760000.0); });
    std::vector<AppSettings::Key> heard;
    auto subscription = settings.observe([&](AppSettings::Key key) { heard.push_back(key); });

    AtomicFile::write(store.file(), R"({"tickerMode": "page", "scrollSpeed": 80, "demoMode": true})");
    QElapsedTimer timer;
    timer.start();
    // A pending task shows that the watcher has told the store. Notices come at no fixed time, so
    // the loop polls and gives up after five seconds, leaving the checks below to fail.
    while (main.pendingCount() == 0 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    main.drain();
    // demoMode is in the file too, but true is its default, so it is not told.
    EXPECT_EQ(heard,
              (std::vector<AppSettings::Key>{AppSettings::Key::tickerMode, AppSettings::Key::scrollSpeed}));
    EXPECT_EQ(settings.tickerMode(), TickerMode::page);
    EXPECT_EQ(settings.scrollSpeed(), 80);
}

} // namespace
} // namespace corvane
