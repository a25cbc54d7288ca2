/*
 * Checks that tasks given to the Qt main executor run only while the event loop turns, on the main
 * thread and in posting order, and that they are dropped once their guard object is gone. Each
 * test creates the application first, posts, then pumps events until a condition holds.
 */
#include "platform/qt/QtMainExecutor.h"

#include "engine/async/Async.h"
#include "tests/support/QtEventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

namespace corvane {
namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "corvane-qt-tests";
    static char* argv[] = {name, nullptr};
    // Qt keeps referring to `argc` and `argv` for the application's lifetime, so they are static
    // too.
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

TEST(QtMainExecutorTest, TasksPostedFromThePoolRunOnTheMainThreadInOrder) {
    application();
    auto executor = std::make_shared<QtMainExecutor>();
    std::vector<int> ran;
    bool onMain = true;
    std::latch posted(1);
    asio::post(sharedPool(), [&, executor] {
        for (int i = 0; i < 100; ++i)
            executor->post([&, i] {
                ran.push_back(i);
                onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
            });
        posted.count_down();
    });
    // All 100 tasks are queued by now, while this thread has not yet pumped events.
    posted.wait();
    EXPECT_TRUE(ran.empty()); // nothing runs until the event loop does
    ASSERT_TRUE(testing::runEventsUntil([&] { return ran.size() == 100; }));
    EXPECT_TRUE(onMain);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[i], i);
}

TEST(QtMainExecutorTest, TasksForADestroyedGuardAreDropped) {
    application();
    auto guard = std::make_unique<QObject>();
    QtMainExecutor executor(guard.get());
    int ran = 0;
    executor.post([&] { ++ran; });
    ASSERT_TRUE(testing::runEventsUntil([&] { return ran == 1; }));

    executor.post([&] { ++ran; });
    guard.reset();
    executor.post([&] { ++ran; });
    bool marker = false;
    QtMainExecutor unguarded;
    // Posted last, so once it has run, the two tasks posted before it would have run as well.
    unguarded.post([&] { marker = true; });
    ASSERT_TRUE(testing::runEventsUntil([&] { return marker; }));
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace corvane
