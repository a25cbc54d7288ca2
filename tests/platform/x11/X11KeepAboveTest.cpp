/*
 * Checks that X11KeepAbove holds one window above the managed windows but below those that bypass
 * the window manager, and that it knows when that window is hidden. The tests play the other
 * programs: they map, raise and move windows through the manager or the probe's own connection.
 * keep() puts the window in place at once, and later changes take effect when handleEvents() is
 * called, which the fixture's helpers do while they wait. The result is read from the keeper and,
 * independently, from the window found under the pointer.
 */
#include "platform/x11/X11KeepAbove.h"

#include "tests/support/x11/WindowManagerTest.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <poll.h>
#include <vector>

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
        // Runs for the whole time even after a raise, so a false result means that nothing was
        // raised during all of it.
        bool raised = false;
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd readable{keeper->fileDescriptor(), POLLIN, 0};
            ::poll(&readable, 1, 20);
            // Called after a timeout as well, so events the keeper's connection has already read,
            // which no longer make the descriptor readable, are handled too.
            raised |= keeper->handleEvents();
        }
        return raised;
    }

    // Handles what arrives until the kept window's cover is `covered`, for a
    // generous while at most; whether it came to be.
    bool coverBecomes(bool covered) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Asks before it waits, so it returns at once if the cover is already as wanted. Otherwise
        // the answer is checked again after each round of events.
        while (keeper->isCovered() != covered) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd readable{keeper->fileDescriptor(), POLLIN, 0};
            ::poll(&readable, 1, 20);
            keeper->handleEvents();
        }
        return true;
    }

    std::unique_ptr<X11KeepAbove> keeper;
};

TEST_F(X11KeepAboveTest, AWindowMappedLaterIsPutBelowTheKeptOne) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    keeper->keep(notch);
    EXPECT_TRUE(keeper->isInPlace());
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    // No event has been handled since the editor was mapped, so isInPlace() has to see the present
    // order on its own.
    EXPECT_FALSE(keeper->isInPlace());
    EXPECT_TRUE(handleFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(keeper->isInPlace());
    // The point (10, 10) lies inside both the notch and the editor, so the window found there is
    // the upper one.
    probe->movePointer(10, 10);
    EXPECT_EQ(probe->windowUnderPointer(), notch);
    // A window that only moves changes nothing.
    const uint32_t position[] = {5, 5};
    // The editor still overlaps the notch after this move. The order of the windows is the same,
    // so no raise may follow.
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
    // A locker above the kept window does not put it out of place; only managed windows above it
    // do.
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
    // The pointer has not moved since it was at (10, 10), so this shows that the notch was not put
    // over the locker.
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // A managed window mapped over the locker is the locker's to deal with.
    manager->window(0, 0, 400, 300, "Dialog");
    // The order is now notch, locker, dialog from the bottom up. Raising the notch over the dialog
    // would also put it over the locker, so it has to stay.
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(300)));

    xcb_destroy_window(connection, locker);
    probe->sync();
    probe->movePointer(500, 500);
    probe->movePointer(10, 10);
    // Shows only that the locker is gone. No events are handled after that, so which of the others
    // is on top is left open.
    EXPECT_NE(probe->windowUnderPointer(), locker);
}

TEST_F(X11KeepAboveTest, MappedOrRaisedOverALockerThatIsAlreadyUpItGoesBackBelowIt) {
    manager->window(0, 0, 400, 300, "Editor");
    const xcb_window_t locker = probe->overrideRedirectWindow(0, 0, 800, 600, 0x304050);
    // The strip's window bypasses the manager too, and comes later: on top.
    const xcb_window_t notch = probe->overrideRedirectWindow(0, 0, 400, 40, 0xFFFFFF);
    probe->movePointer(10, 10);
    // Confirms the starting point: without the notch on top, the checks after keep() would pass
    // with nothing done.
    ASSERT_EQ(probe->windowUnderPointer(), notch);
    keeper->keep(notch);
    probe->sync();
    // keep() alone moves the window down, before any event is handled. From the bottom up the
    // order is now editor, notch, locker.
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // Raised again (as a new place on the screen does), it goes back under the
    // locker.
    xcb_connection_t* connection = probe->connection();
    const uint32_t top[] = {XCB_STACK_MODE_ABOVE};
    // Without a sibling the window goes over all others, the locker included.
    xcb_configure_window(connection, notch, XCB_CONFIG_WINDOW_STACK_MODE, top);
    probe->sync();
    // Too high counts as out of place just as too low does.
    EXPECT_FALSE(keeper->isInPlace());
    EXPECT_TRUE(handleFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(keeper->isInPlace());
    EXPECT_EQ(probe->windowUnderPointer(), locker);

    // Once the locker is gone the strip shows over the editor.
    xcb_destroy_window(connection, locker);
    probe->sync();
    // The notch was already directly over the editor, so the locker's end calls for no raise.
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(200)));
    probe->movePointer(500, 500);
    probe->movePointer(10, 10);
    EXPECT_EQ(probe->windowUnderPointer(), notch);
}

TEST_F(X11KeepAboveTest, KeepingNoneRaisesNothingAndTheKeptWindowStaysWhereItIs) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    // Zero stands for no window, so the editor mapped next may cover the notch.
    keeper->keep(0);
    manager->window(0, 0, 400, 300, "Editor");
    EXPECT_FALSE(handleFor(std::chrono::milliseconds(200)));
    probe->movePointer(10, 10);
    EXPECT_NE(probe->windowUnderPointer(), notch);
}

TEST_F(X11KeepAboveTest, ItGivesUpWhenAnotherProgramFightsForTheTop) {
    const xcb_window_t notch = manager->window(0, 0, 400, 40, "Corvane");
    const xcb_window_t rival = manager->window(0, 0, 400, 40, "Rival");
    // Taken before keep(), so that the time measured at the end includes every raise. If it is
    // shorter than raiseWindow, all of them fell within one such span and the limit must hold
    // exactly; otherwise the count may start afresh and go higher.
    const auto start = std::chrono::steady_clock::now();
    keeper->keep(notch);
    // Starts at 1 for the raise done by keep() itself: the rival was mapped later and lay over the
    // notch.
    int raises = 1;
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    // Twice as many rounds as the limit, so that a keeper that does not give up would go clearly
    // past it.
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

TEST_F(X11KeepAboveTest, TheKeptWindowIsCoveredOnlyWhileWindowsAboveItHideAllOfIt) {
    struct Box {
        int x, y, width, height;
    };
    struct Row {
        const char* name;
        Box notch;
        std::vector<Box> above;
        bool covered;
    };
    // The notch spans columns 200 to 599. A window 599 wide ends at column 598 and leaves one
    // column in view, so it is no cover. Two windows that meet at column 400 are one together, but
    // with the second starting at 401, column 400 shows through. In the last row the notch starts
    // at -100, so only columns 0 to 299 are on the screen, and hiding those is enough.
    const std::vector<Row> rows{
        {"nothing above it", {200, 0, 400, 40}, {}, false},
        {"a locker over the screen", {200, 0, 400, 40}, {{0, 0, 800, 600}}, true},
        {"a window over part of it", {200, 0, 400, 40}, {{0, 0, 599, 600}}, false},
        {"a menu inside it", {200, 0, 400, 40}, {{250, 10, 100, 200}}, false},
        {"two windows that meet over it",
         {200, 0, 400, 40},
         {{0, 0, 400, 40}, {400, 0, 400, 20}, {400, 20, 400, 20}},
         true},
        {"two windows a pixel apart", {200, 0, 400, 40}, {{0, 0, 400, 40}, {401, 0, 400, 40}}, false},
        {"its part on the screen hidden", {-100, 0, 400, 40}, {{0, 0, 300, 40}}, true},
    };
    xcb_connection_t* connection = probe->connection();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made first and therefore lowest; the boxes of the row come after it and are stacked
        // above it. They bypass the manager, so keep() leaves them there.
        const xcb_window_t notch = probe->overrideRedirectWindow(row.notch.x, row.notch.y, row.notch.width,
                                                                 row.notch.height, 0xFFFFFF);
        std::vector<xcb_window_t> windows{notch};
        for (const Box& box : row.above)
            windows.push_back(probe->overrideRedirectWindow(box.x, box.y, box.width, box.height, 0x304050));
        keeper->keep(notch);
        // The cover has to be known as soon as keep() returns, since no events are handled in this
        // test.
        EXPECT_EQ(keeper->isCovered(), row.covered);
        // Let go before it is destroyed, so that the next row starts with a keeper that holds
        // nothing and reports no cover.
        keeper->keep(0);
        EXPECT_FALSE(keeper->isCovered());
        for (const xcb_window_t window : windows)
            xcb_destroy_window(connection, window);
        probe->sync();
    }
}

TEST_F(X11KeepAboveTest, ALockerCoversTheKeptWindowUntilItGoes) {
    manager->window(0, 0, 800, 300, "Editor");
    const xcb_window_t notch = probe->overrideRedirectWindow(200, 0, 400, 40, 0xFFFFFF);
    keeper->keep(notch);
    EXPECT_FALSE(keeper->isCovered());
    xcb_connection_t* connection = probe->connection();

    const xcb_window_t locker = probe->overrideRedirectWindow(0, 0, 800, 600, 0x304050);
    EXPECT_TRUE(coverBecomes(true));
    xcb_unmap_window(connection, locker);
    probe->sync();
    EXPECT_TRUE(coverBecomes(false));
    // Mapping a window again does not change its place in the stacking order, so the locker is
    // back over the notch.
    xcb_map_window(connection, locker);
    probe->sync();
    EXPECT_TRUE(coverBecomes(true));
    // Moved down, it leaves the top row uncovered.
    const uint32_t lower[] = {100};
    // The locker now starts at row 100, while the notch takes rows 0 to 39, so none of it is
    // hidden although the locker is still above it.
    xcb_configure_window(connection, locker, XCB_CONFIG_WINDOW_Y, lower);
    probe->sync();
    EXPECT_TRUE(coverBecomes(false));
    const uint32_t top[] = {0};
    xcb_configure_window(connection, locker, XCB_CONFIG_WINDOW_Y, top);
    probe->sync();
    EXPECT_TRUE(coverBecomes(true));
    xcb_destroy_window(connection, locker);
    probe->sync();
    EXPECT_TRUE(coverBecomes(false));

    // A managed window mapped over it is no cover, not even for a moment: the
    // kept window goes back on top.
    manager->window(0, 0, 800, 600, "Dialog");
    // handleFor() would tell only whether the window was raised. This loop also asks for the cover
    // after each round of events, to catch one that lasts just until the raise.
    bool raised = false;
    bool everCovered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{keeper->fileDescriptor(), POLLIN, 0};
        ::poll(&readable, 1, 20);
        raised |= keeper->handleEvents();
        everCovered |= keeper->isCovered();
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(keeper->isInPlace());
    // The dialog fills the screen and does lie over the notch for a moment, but a window the
    // keeper is about to rise above must not be reported as a cover.
    EXPECT_FALSE(everCovered);
}

} // namespace
} // namespace corvane
