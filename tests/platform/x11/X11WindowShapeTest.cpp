/*
 * Sets, reads and resets window regions on a test X server and checks both what the server stores
 * and which window then gets the pointer. Windows come from the manager, while the shape calls go
 * through the probe's connection. The last test claims a compositing manager's selection by hand
 * to see it recognised.
 */
#include "platform/x11/X11WindowShape.h"

#include "tests/support/x11/WindowManagerTest.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Kind = X11WindowShape::Kind;
using Rectangle = X11WindowShape::Rectangle;

class X11WindowShapeTest : public testing::WindowManagerTest<1512, 982> {
protected:
    xcb_connection_t* connection() const { return probe->connection(); }
};

TEST_F(X11WindowShapeTest, TheServerKeepsTheRegionsAsSetAndAnUnshapedWindowIsWhole) {
    ASSERT_TRUE(X11WindowShape::isAvailable(connection()));
    const xcb_window_t window = manager->window(0, 0, 400, 100, "Corvane");
    EXPECT_EQ(X11WindowShape::get(connection(), window, Kind::input),
              (std::vector<Rectangle>{{0, 0, 400, 100}}));

    // The first rectangle covers rows 0 to 23 and the second rows 24 to 45. X keeps a region as
    // bands sorted by y and then x, so a list already in that form comes back equal, while
    // overlapping or unsorted rectangles might not.
    const std::vector<Rectangle> outline{{100, 0, 200, 24}, {150, 24, 100, 22}};
    for (Kind kind : {Kind::input, Kind::bounding})
        X11WindowShape::set(connection(), window, kind, outline);
    for (Kind kind : {Kind::input, Kind::bounding})
        EXPECT_EQ(X11WindowShape::get(connection(), window, kind), outline);

    X11WindowShape::reset(connection(), window, Kind::bounding);
    EXPECT_EQ(X11WindowShape::get(connection(), window, Kind::bounding),
              (std::vector<Rectangle>{{0, 0, 400, 100}}));
    // The two kinds are kept apart: resetting the bounding region leaves the input region as set.
    EXPECT_EQ(X11WindowShape::get(connection(), window, Kind::input), outline);
}

TEST_F(X11WindowShapeTest, AnEmptyInputRegionLetsThePointerThroughToTheWindowBelow) {
    const xcb_window_t below = manager->window(0, 0, 400, 100, "Editor");
    const xcb_window_t above = manager->window(0, 0, 400, 100, "Corvane");
    probe->movePointer(50, 50);
    EXPECT_EQ(probe->windowUnderPointer(), above);
    // The region spans x 100 to 299 and y 0 to 23, so 51, 50 falls through to the editor and 150,
    // 10 still hits the upper window.
    X11WindowShape::set(connection(), above, Kind::input, {{100, 0, 200, 24}});
    probe->movePointer(51, 50);
    EXPECT_EQ(probe->windowUnderPointer(), below);
    probe->movePointer(150, 10);
    EXPECT_EQ(probe->windowUnderPointer(), above);
    // An empty list takes the pointer nowhere, unlike reset(), which makes the window whole again.
    X11WindowShape::set(connection(), above, Kind::input, {});
    probe->movePointer(151, 10);
    EXPECT_EQ(probe->windowUnderPointer(), below);
}

TEST_F(X11WindowShapeTest, ReadingAWindowThatIsGoneAnswersNone) {
    const xcb_window_t window = manager->window(0, 0, 10, 10, "Gone");
    manager->destroy(window);
    EXPECT_EQ(X11WindowShape::get(connection(), window, Kind::input), std::nullopt);
}

TEST_F(X11WindowShapeTest, ACompositingManagerIsKnownByItsSelection) {
    EXPECT_FALSE(X11WindowShape::hasCompositingManager(connection(), 0));
    // A compositing manager owns _NET_WM_CM_S0 with a window of its own.
    const xcb_window_t owner = manager->window(0, 0, 1, 1, "", false);
    const std::string selection = "_NET_WM_CM_S0";
    // The 0 asks the server to create the atom if it does not exist yet. The reply is allocated by
    // xcb and has to be freed by the caller.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection(),
        xcb_intern_atom(connection(), 0, static_cast<uint16_t>(selection.size()), selection.c_str()),
        nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(connection(), owner, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    probe->sync();
    EXPECT_TRUE(X11WindowShape::hasCompositingManager(connection(), 0));
    // The selection's name ends in the screen number, so owning S0 says nothing about screen 1.
    EXPECT_FALSE(X11WindowShape::hasCompositingManager(connection(), 1));
    // The server drops a selection when its owner window is destroyed, so nothing has to release
    // it first.
    manager->destroy(owner);
    EXPECT_FALSE(X11WindowShape::hasCompositingManager(connection(), 0));
}

} // namespace
} // namespace corvane
