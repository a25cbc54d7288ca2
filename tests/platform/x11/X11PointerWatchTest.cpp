#include "platform/x11/X11PointerWatch.h"

#include "tests/support/x11/WindowManagerTest.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace corvane {
namespace {

class X11PointerWatchTest : public testing::WindowManagerTest<800, 600> {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        probe = std::make_unique<testing::XScreenProbe>(display());
        watch = X11PointerWatch::connect(display());
        ASSERT_TRUE(watch);
        heard(std::chrono::milliseconds(50)); // what came before the test
    }

    // Whether the watch heard the pointer within `time`.
    bool heard(std::chrono::milliseconds time = std::chrono::milliseconds(500)) {
        bool moved = false;
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (!moved && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{watch->fileDescriptor(), POLLIN, 0};
            ::poll(&readable, 1, 20);
            moved = watch->handleEvents();
        }
        return moved;
    }

    std::unique_ptr<testing::XScreenProbe> probe;
    std::unique_ptr<X11PointerWatch> watch;
};

TEST_F(X11PointerWatchTest, HearsMovesAndReleasesOverAnyWindow) {
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
    probe->movePointer(100, 100);
    EXPECT_TRUE(heard());
    EXPECT_EQ(probe->windowUnderPointer(), editor);
    probe->movePointer(600, 500); // over the root itself
    EXPECT_TRUE(heard());
    probe->click(X11PointerWatch::leftButton);
    EXPECT_TRUE(heard());
    probe->click(X11PointerWatch::rightButton);
    EXPECT_TRUE(heard());
    // Nothing more came.
    EXPECT_FALSE(heard(std::chrono::milliseconds(100)));
}

TEST_F(X11PointerWatchTest, TheWheelAndTheMiddleButtonAreNoMove) {
    probe->movePointer(100, 100);
    ASSERT_TRUE(heard());
    for (uint8_t button : {2, 4, 5})
        probe->click(button);
    EXPECT_FALSE(heard(std::chrono::milliseconds(150)));
}

TEST_F(X11PointerWatchTest, TakesThePointerFromNobody) {
    // Another client listening for the clicks on its window still gets them.
    const xcb_window_t editor = manager->window(0, 0, 400, 300, "Editor");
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
