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

    std::unique_ptr<X11KeepAbove> keeper;
};

TEST_F(X11KeepAboveTest, AWindowMappedLaterIsPutBelowTheKeptOne) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    keeper->keep(notch);
    EXPECT_TRUE(keeper->isInPlace());
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    EXPECT_FALSE(keeper->isInPlace());
    EXPECT_TRUE(handleFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(keeper->isInPlace());
    probe->movePointer(10, 10);
    EXPECT_EQ(probe->windowUnderPointer(), notch);
    // A window that only moves changes nothing.
    const uint32_t position[] = {5, 5};
    xcb_configure_window(probe->connection(), editor, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    probe->sync();
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(200)));
}

TEST_F(X11KeepAboveTest, WindowsThatBypassTheManagerStayAboveIt) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    keeper->keep(notch);
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    ASSERT_TRUE(handleFor(std::chrono::milliseconds(300)));
    // A screen locker (a pop-up menu alike) maps itself straight over
    // everything, without the window manager.
    xcb_connection_t* connection = probe->connection();
    const xcb_window_t locker = probe->overrideRedirectWindow(0, 0, 800, 600, 0x000000);
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(300)));
    probe->movePointer(10, 10);
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // The editor raised up to the locker covers the notch: the notch goes back
    // over it, still under the locker.
    const uint32_t underTheLocker[] = {locker, XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection, editor, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         underTheLocker);
    probe->sync();
    EXPECT_FALSE(keeper->isInPlace());
    EXPECT_TRUE(handleFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // A managed window mapped over the locker is the locker's to deal with.
    manager->window(0, 0, 400, 300, "Dialog");
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(300)));

    xcb_destroy_window(connection, locker);
    probe->sync();
    probe->movePointer(500, 500);
    probe->movePointer(10, 10);
    EXPECT_NE(probe->windowUnderPointer(), locker);
}

TEST_F(X11KeepAboveTest, MappedOrRaisedOverALockerThatIsAlreadyUpItGoesBackBelowIt) {
    manager->window(0, 0, 400, 300, "Editor");
    const xcb_window_t locker = probe->overrideRedirectWindow(0, 0, 800, 600, 0x304050);
    // The strip's window bypasses the manager too, and comes later: on top.
    const xcb_window_t notch = probe->overrideRedirectWindow(0, 0, 400, 40, 0xFFFFFF);
    probe->movePointer(10, 10);
    ASSERT_EQ(probe->windowUnderPointer(), notch);
    keeper->keep(notch);
    probe->sync();
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // Raised again (as a new place on the screen does), it goes back under the
    // locker.
    xcb_connection_t* connection = probe->connection();
    const uint32_t top[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection, notch, XCB_CONFIG_WINDOW_STACK_MODE, top);
    probe->sync();
    EXPECT_FALSE(keeper->isInPlace());
    EXPECT_TRUE(handleFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // Once the locker is gone the strip shows over the editor.
    xcb_destroy_window(connection, locker);
    probe->sync();
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(200)));
    probe->movePointer(500, 500);
    probe->movePointer(10, 10);
    EXPECT_EQ(probe->windowUnderPointer(), notch);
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
