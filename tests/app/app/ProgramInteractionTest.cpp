#include "app/window/HoverMachine.h"
#include "app/window/NotchLayout.h"
#include "platform/x11/X11WindowShape.h"
#include "tests/app/app/ProgramFixture.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/StandInWindowManager.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace programtest;
using Pixels = testing::XScreenProbe::Pixels;

// A point of the window (view coordinates, y up) on the X screen.
struct ScreenPoint {
    int x;
    int y;
};
ScreenPoint onScreen(Point view) {
    return {static_cast<int>(view.x), static_cast<int>(windowHeight - view.y)};
}

// Saves `pixels` as a picture when CORVANE_TEST_SCREENSHOTS names a folder, to
// look at what the test saw.
void keep(const Pixels& pixels, const std::string& name) {
    const char* folder = std::getenv("CORVANE_TEST_SCREENSHOTS");
    if (!folder || pixels.rgb.empty())
        return;
    std::ofstream file(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    file << "P6\n" << pixels.width << " " << pixels.height << "\n255\n";
    for (const uint32_t rgb : pixels.rgb) {
        const char bytes[] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8),
                              static_cast<char>(rgb)};
        file.write(bytes, 3);
    }
}

// How many pixels of `pixels` are brighter than `level`: text on the black
// outline (headings are grey).
long lightPixels(const Pixels& pixels, int level = 150) {
    long count = 0;
    for (const uint32_t rgb : pixels.rgb)
        count += brightness(rgb) > level;
    return count;
}

std::string settingsFile(const testing::TemporaryFolder& home) {
    std::ifstream file(home / "config" / "Corvane" / "settings.json");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ProgramInteractionTest : public ::testing::Test {
protected:
    ProgramInteractionTest()
        : window(150) {}

    // Starts the program with `settings` and finds its window, once it shows
    // the outline `shown` (the resting one by default).
    void launch(const std::string& settings, std::optional<ShapeState> shown = std::nullopt) {
        const ShapeState outline = shown.value_or(window.layout.resting);
        writeSettings(home, settings);
        ChildProcess::Environment environment = programEnvironment(home, server.display(), "xcb");
        // The debug lines say when the strip drops.
        environment["CORVANE_LOG"] = "debug";
        program.emplace(CORVANE_PROGRAM, std::vector<std::string>{}, environment);
        ASSERT_TRUE(eventually(
            [&] {
                const auto windows = probe.overrideRedirectWindows();
                if (windows.size() == 1)
                    notch = windows.front();
                return notch && shapeIs(X11WindowShape::Kind::bounding, window.region(outline));
            },
            launchTimeout))
            << program->output();
    }

    bool shapeIs(X11WindowShape::Kind kind, const std::vector<WindowRegion::PixelRect>& expected) {
        const auto shape = X11WindowShape::get(probe.connection(), *notch, kind);
        return shape &&
               coverage(*shape, screenWidth, windowHeight) == coverage(expected, screenWidth, windowHeight);
    }

    // Whether the window takes a click at `point`: its input region, read back
    // from the server, holds it (the window lies at the screen's top left).
    bool takesClicksAt(ScreenPoint point) {
        const auto shape = X11WindowShape::get(probe.connection(), *notch, X11WindowShape::Kind::input);
        return shape && std::any_of(shape->begin(), shape->end(), [&](const auto& rect) {
                   return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
                          point.y < rect.y + rect.height;
               });
    }

    // The height of the input region's bounding box, in pixels.
    int inputHeight() {
        const auto shape = X11WindowShape::get(probe.connection(), *notch, X11WindowShape::Kind::input);
        int bottom = 0;
        if (shape)
            for (const auto& rect : *shape)
                bottom = std::max(bottom, rect.y + rect.height);
        return bottom;
    }

    void moveTo(ScreenPoint point) { probe.movePointer(point.x, point.y); }

    // Whether a window that bypasses the window manager other than the
    // program's shows: its menu.
    bool menuShows() {
        const auto windows = probe.overrideRedirectWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](xcb_window_t shown) { return shown != *notch; });
    }

    // Waits for the window's visible region, read back from the server, to be
    // the outline of `state`.
    bool outlineBecomes(const ShapeState& state) {
        return eventually([&] { return shapeIs(X11WindowShape::Kind::bounding, window.region(state)); },
                          launchTimeout);
    }

    testing::PrivateXServer server{screenWidth, screenHeight};
    testing::StandInWindowManager manager{server.display()};
    testing::XScreenProbe probe{server.display()};
    testing::TemporaryFolder home;
    const ExpectedWindow window;
    std::optional<ChildProcess> program;
    std::optional<xcb_window_t> notch;
};

TEST_F(ProgramInteractionTest, ThePointerDropsTheStripAClickOpensThePanelAndItsMenuActs) {
    ASSERT_FALSE(server.display().empty());
    // Another application's window across the top of the screen.
    const xcb_window_t below = manager.window(0, 0, screenWidth, 600, "Editor");
    probe.fill(below, 0xFFFFFF);
    probe.watchClicks(below);
    launch(R"({"hasCompletedOnboarding": true, "expandOnHover": false})");
    const Rect& anchor = window.layout.anchor;

    // At rest no part of the window takes a click: one on the wing reaches the
    // window below.
    EXPECT_TRUE(shapeIs(X11WindowShape::Kind::input, {}));
    moveTo(onScreen({anchor.minX() - 60, anchor.midY()}));
    probe.click(1);
    EXPECT_EQ(probe.clicks(1, launchTimeout), 1);

    // Resting there, the pointer drops the strip below the notch: the outline
    // and the region that takes clicks are the strip's now, and its text shows.
    const auto peek = window.region(window.layout.peek);
    ASSERT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::bounding, peek); }, launchTimeout))
        << program->output();
    const ScreenPoint onStrip = onScreen({anchor.midX(), anchor.minY() - 11});
    moveTo(onStrip);
    EXPECT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::input, peek); }, launchTimeout));
    const int stripTop = static_cast<int>(windowHeight - anchor.minY());
    Pixels strip;
    EXPECT_TRUE(eventually(
        [&] {
            strip = probe.grab(static_cast<int>(anchor.midX()) - 180, stripTop, 360, 22);
            return lightPixels(strip) > 30;
        },
        launchTimeout));
    keep(probe.grab(0, 0, screenWidth, 200), "1-strip");
    EXPECT_EQ(probe.windowUnderPointer(), *notch);

    // A click opens the panel: it takes clicks over its whole outline and its
    // rows' text shows.
    probe.click(1);
    ASSERT_TRUE(eventually([&] { return inputHeight() > 150; }, launchTimeout)) << program->output();
    EXPECT_EQ(probe.clicks(), 1) << "the click on the strip reached the window below";
    const int panelHeight = inputHeight() - stripTop;
    Pixels panel;
    EXPECT_TRUE(eventually(
        [&] {
            panel = probe.grab(static_cast<int>(anchor.midX()) - 240, stripTop, 480, panelHeight);
            return lightPixels(panel) > 400;
        },
        launchTimeout));
    keep(probe.grab(0, 0, screenWidth, windowHeight), "2-panel");

    // A right-click on the first row opens the menu; "Hide for 1 Hour" (fourth
    // from the bottom) hides that row for an hour, and it leaves the panel.
    const ScreenPoint onRow{static_cast<int>(anchor.midX()) - 150, stripTop + 14 + 26 + 22 + 13};
    moveTo(onRow);
    const auto rowBand = [&] {
        return probe.grab(static_cast<int>(anchor.midX()) - 330, onRow.y - 8, 400, 16);
    };
    const auto headingBand = [&] {
        return probe.grab(static_cast<int>(anchor.midX()) - 330, stripTop + 14 + 26, 120, 22);
    };
    // Once the demo's items have come (the panel lists the live row under the
    // pointer, below its section's heading) and the panel has grown to hold
    // them, taking clicks there.
    ASSERT_TRUE(eventually(
        [&] {
            return lightPixels(rowBand()) > 30 && lightPixels(headingBand(), 60) > 10 && takesClicksAt(onRow);
        },
        launchTimeout))
        << "no row under the pointer\n"
        << program->output();
    const Pixels heading = headingBand();
    ASSERT_TRUE(openMenuHere(probe, launchTimeout)) << program->output();
    keep(probe.grab(0, 0, screenWidth, 600), "3-menu");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(probe.pressKey(upKey));
    ASSERT_TRUE(probe.pressKey(returnKey));
    EXPECT_TRUE(eventually([&] { return !menuShows(); }, launchTimeout));
    EXPECT_TRUE(eventually([&] { return settingsFile(home).find("\"hiddenItems\"") != std::string::npos; },
                           launchTimeout))
        << settingsFile(home);
    // The row was the only live one: its section heading goes with it.
    EXPECT_TRUE(eventually([&] { return headingBand().rgb != heading.rgb; }, launchTimeout))
        << "the row stayed";
    keep(probe.grab(0, 0, screenWidth, windowHeight), "4-hidden");

    // "Quit Lumaro", the last entry, ends the program at once and cleanly.
    ASSERT_TRUE(eventually([&] { return takesClicksAt(onRow); }, launchTimeout));
    ASSERT_TRUE(openMenuHere(probe, launchTimeout)) << program->output();
    ASSERT_TRUE(probe.pressKey(upKey));
    ASSERT_TRUE(probe.pressKey(returnKey));
    EXPECT_EQ(program->waitForExit(launchTimeout), 0) << program->output();
}

TEST_F(ProgramInteractionTest, AFirstRunShowsTheWelcomeCardWhichTakesClicksButNeverTheKeyboard) {
    ASSERT_FALSE(server.display().empty());
    // Another application's window across the top of the screen has the keyboard.
    const xcb_window_t below = manager.window(0, 0, screenWidth, 600, "Editor");
    probe.fill(below, 0xFFFFFF);
    probe.watchClicks(below);
    manager.activate(below);
    xcb_set_input_focus(probe.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, below, XCB_CURRENT_TIME);
    probe.sync();
    const auto focus = [&] {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(probe.connection(), xcb_get_input_focus(probe.connection()), nullptr);
        const xcb_window_t focused = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return focused;
    };
    const auto activeWindow = [&] {
        xcb_window_t active = XCB_NONE;
        xcb_ewmh_connection_t& atoms = const_cast<xcb_ewmh_connection_t&>(manager.atoms());
        xcb_ewmh_get_active_window_reply(&atoms, xcb_ewmh_get_active_window(&atoms, 0), &active, nullptr);
        return active;
    };

    // The card hangs from the notch, 468 points wide.
    const ShapeState card = NotchLayout::welcomeShape(190);
    launch("{}", card);
    const Rect& anchor = window.layout.anchor;
    const int cardLeft = static_cast<int>(anchor.midX()) - 234;
    const int cardTop = static_cast<int>(windowHeight - anchor.minY());
    const auto cardPixels = [&] {
        return probe.grab(cardLeft, cardTop, 468, 190);
    };
    Pixels shown;
    ASSERT_TRUE(eventually(
        [&] {
            shown = cardPixels();
            return lightPixels(shown) > 1000;
        },
        launchTimeout))
        << program->output();
    keep(probe.grab(0, 0, screenWidth, 260), "welcome-1-card");
    // Clicks a point of the card (from its top-left corner) once the pointer
    // there has made the card's outline the part of the window that takes clicks.
    const auto onCard = [&](int x, int y) {
        probe.movePointer(cardLeft + x, cardTop + y);
        EXPECT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::input, window.region(card)); },
                               launchTimeout));
        probe.click(1);
    };
    // Waits for the card to show something else than `before`.
    const auto changed = [&](const Pixels& before) {
        return eventually([&] { return cardPixels().rgb != before.rgb; }, launchTimeout);
    };

    // Beside the card, a click reaches the window below.
    onCard(200, 60);
    probe.movePointer(cardLeft - 40, cardTop + 60);
    EXPECT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::input, {}); }, launchTimeout));
    probe.click(1);
    EXPECT_EQ(probe.clicks(1, launchTimeout), 1);

    // The third chip of the first page, "Markets", shows markets alone.
    Pixels before = cardPixels();
    onCard(378, 76);
    EXPECT_TRUE(changed(before)) << program->output();
    EXPECT_TRUE(eventually(
        [&] { return settingsFile(home).find("\"showSports\": false") != std::string::npos; }, launchTimeout))
        << settingsFile(home);
    keep(probe.grab(0, 0, screenWidth, 260), "welcome-2-markets");
    EXPECT_EQ(probe.clicks(), 1) << "the click on the card reached the window below";

    // "Continue" through the markets and the style to the end, where the same
    // place holds "Watch the Demo".
    for (int page = 0; page < 4; ++page) {
        before = cardPixels();
        onCard(420, 164);
        if (page < 3) {
            EXPECT_TRUE(changed(before)) << "page " << page;
        }
    }
    EXPECT_TRUE(eventually(
        [&] { return settingsFile(home).find("\"hasCompletedOnboarding\": true") != std::string::npos; },
        launchTimeout))
        << settingsFile(home);
    EXPECT_NE(settingsFile(home).find("\"demoMode\": true"), std::string::npos);

    // The card goes, the outline is the resting one again, and at rest no
    // part of the window takes a click.
    EXPECT_TRUE(eventually(
        [&] { return shapeIs(X11WindowShape::Kind::bounding, window.region(window.layout.resting)); },
        launchTimeout));
    EXPECT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::input, {}); }, launchTimeout));
    keep(probe.grab(0, 0, screenWidth, 260), "welcome-3-done");

    // Nothing of the card took the keyboard from the window that had it.
    EXPECT_EQ(focus(), below);
    EXPECT_EQ(activeWindow(), below);
    EXPECT_EQ(probe.clicks(), 1);
}

TEST_F(ProgramInteractionTest, SettingsFromTheMenuOpenAWindowTitledExactlyLumaroSettings) {
    ASSERT_FALSE(server.display().empty());
    launch(R"({"hasCompletedOnboarding": true, "expandOnHover": false})");
    const Rect& anchor = window.layout.anchor;

    // Resting beside the notch drops the strip, which then takes a right-click.
    moveTo(onScreen({anchor.minX() - 60, anchor.midY()}));
    const auto peek = window.region(window.layout.peek);
    ASSERT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::bounding, peek); }, launchTimeout))
        << program->output();
    moveTo(onScreen({anchor.midX(), anchor.minY() - 11}));
    ASSERT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::input, peek); }, 5s));
    ASSERT_TRUE(openMenuHere(probe, launchTimeout)) << program->output();
    // "Settings…" is second from the bottom, above "Quit Lumaro".
    ASSERT_TRUE(probe.pressKey(upKey));
    ASSERT_TRUE(probe.pressKey(upKey));
    ASSERT_TRUE(probe.pressKey(returnKey));

    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(eventually(
        [&] {
            windows = probe.managedWindows();
            return windows.size() == 1 && probe.property(windows.front(), "_NET_WM_NAME");
        },
        launchTimeout))
        << program->output();
    // What the server holds is what a window manager shows in the title bar.
    EXPECT_EQ(probe.property(windows.front(), "_NET_WM_NAME"), "Lumaro Settings");
    EXPECT_EQ(probe.property(windows.front(), "WM_NAME"), "Lumaro Settings");
}

// A program may put the pointer somewhere without a device moving it (a
// warp, as xdotool mousemove does): the desktop reports no move.
TEST_F(ProgramInteractionTest, APointerPutOnTheNotchWithoutADeviceMovingDropsTheStrip) {
    ASSERT_FALSE(server.display().empty());
    launch(R"({"hasCompletedOnboarding": true, "expandOnHover": false})");
    const Rect& anchor = window.layout.anchor;
    const ScreenPoint onWing = onScreen({anchor.minX() - 60, anchor.midY()});
    probe.warpPointer(onWing.x, onWing.y);
    EXPECT_TRUE(outlineBecomes(window.layout.peek)) << program->output();
}

TEST_F(ProgramInteractionTest, AnOpenPanelClosesOnceThePointerIsPutAwayWithoutADeviceMoving) {
    ASSERT_FALSE(server.display().empty());
    launch(R"({"hasCompletedOnboarding": true, "expandOnHover": false})");
    const Rect& anchor = window.layout.anchor;
    moveTo(onScreen({anchor.minX() - 60, anchor.midY()}));
    ASSERT_TRUE(outlineBecomes(window.layout.peek)) << program->output();
    moveTo(onScreen({anchor.midX(), anchor.minY() - 11}));
    ASSERT_TRUE(
        eventually([&] { return shapeIs(X11WindowShape::Kind::input, window.region(window.layout.peek)); },
                   launchTimeout));
    probe.click(1);
    ASSERT_TRUE(eventually([&] { return inputHeight() > 150; }, launchTimeout)) << program->output();

    probe.warpPointer(screenWidth / 2, screenHeight - 10);
    EXPECT_TRUE(outlineBecomes(window.layout.resting)) << program->output();
}

TEST_F(ProgramInteractionTest, AMouseThrownAtTheNotchDropsTheStripAsSoonAsTheEnterDelayIsOver) {
    ASSERT_FALSE(server.display().empty());
    launch(R"({"hasCompletedOnboarding": true, "expandOnHover": false})");
    const Rect& anchor = window.layout.anchor;
    const ScreenPoint onWing = onScreen({anchor.minX() - 60, anchor.midY()});
    // From 1,000 pixels below and to the left, onto the wing at 10,000 pixels a
    // second: a step every 10 ms.
    constexpr int steps = 10;
    constexpr int dx = 60;
    constexpr int dy = -80;
    const ScreenPoint away{onWing.x - steps * dx, onWing.y - steps * dy};
    // Three throws: a loaded machine may slow one of them down.
    constexpr std::string_view dropped = "Ticker is the strip below the notch";
    std::vector<double> times;
    std::string::size_type seen = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        moveTo(away);
        // Back at rest after the throw before.
        if (attempt > 0) {
            ASSERT_TRUE(program->waitForOutput("Ticker returns to the top row", launchTimeout, seen))
                << program->output();
        }
        // The hand rests a moment, longer than the program goes without
        // hearing a pointer that far away.
        std::this_thread::sleep_for(500ms);
        seen = program->output().size();
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < steps; ++step) {
            std::this_thread::sleep_until(start + step * 10ms);
            probe.movePointerBy(dx, dy);
        }
        const auto arrived = std::chrono::steady_clock::now();
        ASSERT_EQ(probe.pointer(), std::make_pair(onWing.x, onWing.y));
        ASSERT_TRUE(program->waitForOutput(dropped, launchTimeout, seen)) << program->output();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - arrived).count());
        seen = program->output().find(dropped, seen);
    }
    // The enter delay, a frame, and room for a loaded machine; heard a
    // quarter of a second late, the strip dropped 0.24 s after the last step.
    std::sort(times.begin(), times.end());
    EXPECT_LT(times[1], HoverMachine{}.enterDelay + 0.08)
        << "from the last step to the drop: " << times[0] << ", " << times[1] << ", " << times[2] << " s";
}

TEST_F(ProgramInteractionTest, ATerminationSignalEndsItCleanly) {
    ASSERT_FALSE(server.display().empty());
    launch(R"({"hasCompletedOnboarding": true})");
    const int status = program->terminate();
    EXPECT_TRUE(WIFEXITED(status)) << program->output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << program->output();
}

} // namespace
} // namespace corvane
