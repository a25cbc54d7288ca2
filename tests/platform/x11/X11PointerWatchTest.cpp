/*
 * Moves and clicks a pointer on a test X server and checks what the watch reports about it. The
 * fixture's tests start with a connected watch that has been listened to once, then alternate
 * between acting through the probe and waiting in listen(), mostly by way of heard(). Waiting
 * takes events out of the watch, so an action has to be followed by its own wait before the next
 * one, or the two reports blend.
 */
#include "platform/x11/X11PointerWatch.h"

#include "tests/support/x11/WindowManagerTest.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace corvane {
namespace {

class X11PointerWatchTest : public testing::WindowManagerTest<800, 600> {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // A fatal assertion in the base SetUp() leaves that function alone, so without this check
        // the body would go on and connect to a display that may not be there.
        if (HasFatalFailure())
            return;
        watch = X11PointerWatch::connect(display());
        ASSERT_TRUE(watch);
        heard(std::chrono::milliseconds(50)); // what came before the test
    }

    // What the watch heard within `time`, waiting no longer once `enough` says so.
    X11PointerWatch::Heard listen(std::chrono::milliseconds time,
                                  const std::function<bool(const X11PointerWatch::Heard&)>& enough) {
        X11PointerWatch::Heard all;
        const auto deadline = std::chrono::steady_clock::now() + time;
        // The condition is asked before the clock, and the clock is read between rounds, so a wait
        // can run over its time by one poll of up to 20 ms.
        while (!enough(all) && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{watch->fileDescriptor(), POLLIN, 0};
            ::poll(&readable, 1, 20);
            // Runs after a poll timeout too, which picks up events the client library had already
            // read off the socket. The flags are ORed because a move and a button may come in
            // different rounds.
            const X11PointerWatch::Heard now = watch->handleEvents();
            all.moved |= now.moved;
            all.buttons |= now.buttons;
        }
        return all;
    }

    // Whether the watch heard the pointer move (or a left or right button go
    // up) within `time`.
    bool heard(std::chrono::milliseconds time = std::chrono::milliseconds(500)) {
        return listen(time, [](const X11PointerWatch::Heard& h) { return h.moved; }).moved;
    }

    std::unique_ptr<X11PointerWatch> watch;
};

TEST_F(X11PointerWatchTest, HearsMovesAndReleasesOverAnyWindow) {
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    probe->movePointer(100, 100);
    EXPECT_TRUE(heard());
    EXPECT_EQ(probe->windowUnderPointer(), editor);
    probe->movePointer(600, 500); // over the root itself
    EXPECT_TRUE(heard());
    // The pointer stays at 600, 500, so what sets `moved` here is the button going up.
    probe->click(X11PointerWatch::leftButton);
    EXPECT_TRUE(heard());
    probe->click(X11PointerWatch::rightButton);
    EXPECT_TRUE(heard());
    // Nothing more came.
    EXPECT_FALSE(heard(std::chrono::milliseconds(100)));
}

TEST_F(X11PointerWatchTest, DeviceMovesAreHeardAPointerPutSomewhereIsNot) {
    struct Row {
        const char* name;
        std::function<void()> move;
        bool heard;
    };
    const std::vector<Row> rows{
        {"an absolute device", [&] { probe->movePointer(300, 200); }, true},
        {"a mouse", [&] { probe->movePointerBy(-40, 30); }, true},
        // Nothing moved: the pointer is only put there.
        {"a warp", [&] { probe->warpPointer(500, 400); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from 100, 100 gives the rows real distances to cover: the mouse row ends at 60,
        // 130, well inside the screen. Waiting for this move keeps it from being counted as the
        // row's own.
        probe->movePointer(100, 100);
        ASSERT_TRUE(heard());
        row.move();
        // Expecting silence costs the full wait, hence the shorter time for the warp.
        EXPECT_EQ(heard(std::chrono::milliseconds(row.heard ? 500 : 150)), row.heard);
    }
}

TEST_F(X11PointerWatchTest, TheWheelAndTheMiddleButtonAreNoMove) {
    probe->movePointer(100, 100);
    ASSERT_TRUE(heard());
    for (uint8_t button : {2, 4, 5})
        probe->click(button);
    EXPECT_FALSE(heard(std::chrono::milliseconds(150)));
}

TEST_F(X11PointerWatchTest, ButtonsGoingDownOrUpAreHeardTheWheelIsNot) {
    probe->movePointer(100, 100);
    ASSERT_TRUE(heard());
    const auto buttonsHeard = [&](std::chrono::milliseconds time) {
        return listen(time, [](const X11PointerWatch::Heard& h) { return h.buttons; }).buttons;
    };
    for (uint8_t button : {1, 2, 3}) {
        probe->press(button);
        // Going down is waited for before going up; otherwise one report could stand for both.
        EXPECT_TRUE(buttonsHeard(std::chrono::milliseconds(500))) << "button " << int(button) << " down";
        probe->release(button);
        EXPECT_TRUE(buttonsHeard(std::chrono::milliseconds(500))) << "button " << int(button) << " up";
    }
    for (uint8_t button : {4, 5})
        probe->click(button);
    EXPECT_FALSE(buttonsHeard(std::chrono::milliseconds(150)));
}

TEST_F(X11PointerWatchTest, TakesThePointerFromNobody) {
    // Another client listening for the clicks on its window still gets them.
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    // X lets one client at a time select button presses on a window, so a watch that claimed them
    // for itself would collide with the probe here.
    probe->watchClicks(editor);
    probe->movePointer(100, 100);
    probe->click(X11PointerWatch::leftButton);
    EXPECT_EQ(probe->clicks(1, std::chrono::seconds(2)), 1);
    EXPECT_TRUE(heard());
}

TEST(X11PointerWatch, NoServerNoWatch) {
    EXPECT_FALSE(X11PointerWatch::connect(":999"));
}

} // namespace
} // namespace corvane
