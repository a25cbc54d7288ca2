#include "app/window/NotchLayout.h"
#include "platform/x11/X11WindowShape.h"
#include "tests/app/app/ProgramFixture.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/StandInWindowManager.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace corvane {
namespace {

using namespace programtest;
using Pixels = testing::XScreenProbe::Pixels;

// X keysyms of the keys a menu answers to.
constexpr uint32_t upKey = 0xff52;
constexpr uint32_t returnKey = 0xff0d;

// The screen of the private X server, and the program's window across its top.
constexpr int screenWidth = 1512;
constexpr int screenHeight = 982;
constexpr int windowHeight = 424;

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

    // Starts the program with `settings` and finds its window.
    void launch(const std::string& settings) {
        writeSettings(home, settings);
        program.emplace(CORVANE_PROGRAM, std::vector<std::string>{},
                        programEnvironment(home, server.display(), "xcb"));
        ASSERT_TRUE(eventually(
            [&] {
                const auto windows = probe.overrideRedirectWindows();
                if (windows.size() == 1)
                    notch = windows.front();
                return notch && shapeIs(X11WindowShape::Kind::bounding, window.region(window.layout.resting));
            },
            launchTimeout))
            << program->output();
    }

    bool shapeIs(X11WindowShape::Kind kind, const std::vector<WindowRegion::PixelRect>& expected) {
        const auto shape = X11WindowShape::get(probe.connection(), *notch, kind);
        return shape &&
               coverage(*shape, screenWidth, windowHeight) == coverage(expected, screenWidth, windowHeight);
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
    EXPECT_EQ(probe.clicks(1, 2s), 1);

    // Resting there, the pointer drops the strip below the notch: the outline
    // and the region that takes clicks are the strip's now, and its text shows.
    const auto peek = window.region(window.layout.peek);
    ASSERT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::bounding, peek); }, launchTimeout))
        << program->output();
    const ScreenPoint onStrip = onScreen({anchor.midX(), anchor.minY() - 11});
    moveTo(onStrip);
    EXPECT_TRUE(eventually([&] { return shapeIs(X11WindowShape::Kind::input, peek); }, 5s));
    const int stripTop = static_cast<int>(windowHeight - anchor.minY());
    Pixels strip;
    EXPECT_TRUE(eventually(
        [&] {
            strip = probe.grab(static_cast<int>(anchor.midX()) - 180, stripTop, 360, 22);
            return lightPixels(strip) > 30;
        },
        5s));
    keep(probe.grab(0, 0, screenWidth, 200), "1-strip");
    EXPECT_EQ(probe.windowUnderPointer(), *notch);

    // A click opens the panel: it takes clicks over its whole outline and its
    // rows' text shows.
    probe.click(1);
    ASSERT_TRUE(eventually([&] { return inputHeight() > 150; }, 5s)) << program->output();
    EXPECT_EQ(probe.clicks(), 1) << "the click on the strip reached the window below";
    const int panelHeight = inputHeight() - stripTop;
    Pixels panel;
    EXPECT_TRUE(eventually(
        [&] {
            panel = probe.grab(static_cast<int>(anchor.midX()) - 240, stripTop, 480, panelHeight);
            return lightPixels(panel) > 400;
        },
        5s));
    keep(probe.grab(0, 0, screenWidth, windowHeight), "2-panel");

    // A right-click on the first row opens the menu; "Hide for 1 Hour" (fourth
    // from the bottom) hides that row for an hour, and it leaves the panel.
    const ScreenPoint onRow{static_cast<int>(anchor.midX()) - 150, stripTop + 14 + 26 + 22 + 13};
    moveTo(onRow);
    const auto rowBand = [&] {
        return probe.grab(static_cast<int>(anchor.midX()) - 330, onRow.y - 8, 400, 16);
    };
    Pixels row = rowBand();
    // Once the highlight has come.
    EXPECT_TRUE(eventually(
        [&] {
            const Pixels now = rowBand();
            const bool settled = now.rgb == row.rgb;
            row = now;
            return settled;
        },
        5s));
    ASSERT_GT(lightPixels(row), 30) << "no row under the pointer";
    const auto headingBand = [&] {
        return probe.grab(static_cast<int>(anchor.midX()) - 330, stripTop + 14 + 26, 120, 22);
    };
    const Pixels heading = headingBand();
    ASSERT_GT(lightPixels(heading, 60), 10) << "no section heading above the row";
    probe.click(3);
    ASSERT_TRUE(eventually([&] { return probe.overrideRedirectWindows().size() == 2; }, 5s))
        << program->output();
    std::this_thread::sleep_for(300ms); // for the picture: the menu paints a moment after it shows
    keep(probe.grab(0, 0, screenWidth, 600), "3-menu");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(probe.pressKey(upKey));
    ASSERT_TRUE(probe.pressKey(returnKey));
    EXPECT_TRUE(eventually([&] { return probe.overrideRedirectWindows().size() == 1; }, 5s));
    EXPECT_TRUE(
        eventually([&] { return settingsFile(home).find("\"hiddenItems\"") != std::string::npos; }, 5s))
        << settingsFile(home);
    // The row was the only live one: its section heading goes with it.
    EXPECT_TRUE(eventually([&] { return headingBand().rgb != heading.rgb; }, 5s)) << "the row stayed";
    keep(probe.grab(0, 0, screenWidth, windowHeight), "4-hidden");

    // "Quit Lumaro", the last entry, ends the program at once and cleanly.
    probe.click(3);
    ASSERT_TRUE(eventually([&] { return probe.overrideRedirectWindows().size() == 2; }, 5s))
        << program->output();
    ASSERT_TRUE(probe.pressKey(upKey));
    ASSERT_TRUE(probe.pressKey(returnKey));
    EXPECT_EQ(program->waitForExit(5s), 0) << program->output();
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
