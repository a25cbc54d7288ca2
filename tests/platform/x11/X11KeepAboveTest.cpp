#include "platform/x11/X11KeepAbove.h"

#include "tests/support/x11/WindowManagerTest.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <poll.h>

namespace corvane {
namespace {

class X11KeepAboveTest : public testing::WindowManagerTest<800, 600> {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        probe = std::make_unique<testing::XScreenProbe>(display());
        keeper = X11KeepAbove::connect(display());
        ASSERT_TRUE(keeper);
    }

    // Handles what arrives within `time`; whether the window was raised.
    bool handleFor(std::chrono::milliseconds time) {
        bool raised = false;
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd readable{keeper->fileDescriptor(), POLLIN, 0};
            ::poll(&readable, 1, 20);
            raised |= keeper->handleEvents();
        }
        return raised;
    }

    std::unique_ptr<testing::XScreenProbe> probe;
    std::unique_ptr<X11KeepAbove> keeper;
};

TEST_F(X11KeepAboveTest, AWindowMappedLaterIsPutBelowTheKeptOne) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    keeper->keep(notch);
    EXPECT_TRUE(keeper->isOnTop());
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    EXPECT_FALSE(keeper->isOnTop());
    EXPECT_TRUE(handleFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(keeper->isOnTop());
    probe->movePointer(10, 10);
    EXPECT_EQ(probe->windowUnderPointer(), notch);
    // A window that only moves changes nothing.
    const uint32_t position[] = {5, 5};
    xcb_configure_window(probe->connection(), editor, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    probe->sync();
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(200)));
}

TEST_F(X11KeepAboveTest, KeepingNoneRaisesNothingAndTheKeptWindowStaysWhereItIs) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    keeper->keep(0);
    manager->window(0, 0, 400, 300, "Editor");
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(200)));
    probe->movePointer(10, 10);
    EXPECT_NE(probe->windowUnderPointer(), notch);
}

TEST_F(X11KeepAboveTest, ItGivesUpWhenAnotherProgramFightsForTheTop) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    const xcb_window_t rival = manager->window(0, 0, 400, 40, "Rival");
    const auto start = std::chrono::steady_clock::now();
    keeper->keep(notch);
    int raises = 1;
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    for (int i = 0; i < 2 * X11KeepAbove::maxRaises; ++i) {
        xcb_configure_window(probe->connection(), rival, XCB_CONFIG_WINDOW_STACK_MODE, above);
        probe->sync();
        raises += handleFor(std::chrono::milliseconds(10)) ? 1 : 0;
    }
    // Only a fight within one window of time counts (a slow machine may take longer).
    if (std::chrono::steady_clock::now() - start < X11KeepAbove::raiseWindow)
        EXPECT_EQ(raises, X11KeepAbove::maxRaises);
    else
        EXPECT_GE(raises, X11KeepAbove::maxRaises);
}

} // namespace
} // namespace corvane
