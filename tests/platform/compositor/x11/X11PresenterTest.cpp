#include "platform/compositor/X11Presenter.h"
#include "platform/compositor/LayerHostWindow.h"
#include "platform/compositor/TimelineDriver.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/x11/XScreenProbe.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

constexpr int windowWidth = 320;
constexpr int windowHeight = 40;
// The strip inside the window (y up), or the two beside the cover, and how
// fast their items slide.
const Rect stripFrame{10, 5, 300, 30};
const Rect laneFrames[] = {{10, 5, 130, 30}, {180, 5, 130, 30}};
constexpr double pointsPerSecond = 40;

// A window with 32-bit pixels or not, and one strip or two.
struct Setup {
    bool translucent;
    bool lanes;
};

testing::PrivateXServer& server() {
    static testing::PrivateXServer instance(640, 200);
    return instance;
}

// Qt on the test's own X server, for the whole program: Qt's application is
// made once.
QApplication& applicationOnServer() {
    static QApplication& application = [&]() -> QApplication& {
        qputenv("DISPLAY", QByteArray::fromStdString(server().display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        return testing::qtTestApplication();
    }();
    return application;
}

// Waits until the X server has handled everything Qt sent it.
void syncQt() {
    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// An image of vertical stripes in colours of its own, so that a column shown
// one pixel off shows.
ImagePtr stripes(int width, int height, int seed) {
    auto image = std::make_shared<Image>(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->mutableData()[y * width + x] = Image::argb(
                255, static_cast<uint8_t>(40 + (x * 7 + seed * 31) % 200),
                static_cast<uint8_t>(60 + (x * 13 + y) % 180), static_cast<uint8_t>(90 + seed * 17 % 150));
    return image;
}

// A window on the test's X server showing a strip as the row draws one, or
// two lanes beside the cover: a plain background, items of striped images
// sliding left at 40 points per second in a clipping strip, each with a small
// dot in the gap after it (so that what changes is not of one height), fades
// over both ends of each strip and an opaque cover over the middle. Time is
// the test's to move.
class X11PresenterTest : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        applicationOnServer();
        ASSERT_FALSE(server().display().empty());
        probe = std::make_unique<testing::XScreenProbe>(server().display());
        window = std::make_unique<LayerHostWindow>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        // The translucent window gets the 32-bit pixels of the notch window.
        window->setAttribute(Qt::WA_TranslucentBackground, GetParam().translucent);
        window->setGeometry(0, 0, windowWidth, windowHeight);
        if (!GetParam().translucent)
            window->compositor().setClearColor(Qt::black);

        auto background = Layer::make();
        Transaction::withoutActions([&] {
            background->setFrame({0, 0, windowWidth - 4, windowHeight}); // the rest stays clear
            background->setBackgroundColor(Color{0.1, 0.1, 0.3, 1});
            window->rootLayer()->addSublayer(background);
        });
        const std::vector<Rect> frames = GetParam().lanes
                                             ? std::vector<Rect>(std::begin(laneFrames), std::end(laneFrames))
                                             : std::vector<Rect>{stripFrame};
        const double now = clock.now();
        for (size_t s = 0; s < frames.size(); ++s) {
            auto strip = Layer::make();
            Transaction::withoutActions([&] {
                strip->setFrame(frames[s]);
                strip->setMasksToBounds(true);
                window->rootLayer()->addSublayer(strip);
            });
            double x = 20;
            for (int i = 0; i < 12; ++i) {
                auto item = Layer::make();
                const double width = 37 + i % 4 * 5;
                Transaction::withoutActions([&] {
                    item->setAnchorPoint({0, 0});
                    item->setBounds({0, 0, width, 20});
                    item->setPosition({-width, 5});
                    item->setContents(stripes(static_cast<int>(width), 20, i + static_cast<int>(s) * 12));
                    item->setContentsGravity(ContentsGravity::bottomLeft);
                    strip->addSublayer(item);
                    auto dot = Layer::make();
                    dot->setFrame({width + 1, 8, 4, 4});
                    dot->setBackgroundColor(Color{1, 1, 1, 0.35});
                    item->addSublayer(dot);
                });
                BasicAnimation slide("position.x", x, -width, (x + width) / pointsPerSecond);
                slide.beginTime = now;
                slide.fillMode = FillMode::both;
                slide.removedOnCompletion = false;
                item->addAnimation(slide, "slide");
                x += width + 6;
            }
            for (const bool left : {true, false}) {
                auto fade = GradientLayer::make();
                Transaction::withoutActions([&] {
                    fade->setFrame({left ? frames[s].minX() : frames[s].maxX() - 12, frames[s].minY(), 12,
                                    frames[s].height()});
                    fade->setStartPoint({left ? 0.0 : 1.0, 0.5});
                    fade->setEndPoint({left ? 1.0 : 0.0, 0.5});
                    fade->setColors({Color{0.1, 0.1, 0.3, 1}, Color{0.1, 0.1, 0.3, 0}});
                    window->rootLayer()->addSublayer(fade);
                });
            }
            strips.push_back(strip);
        }
        // An opaque round cover over the middle of the strip, as over a camera
        // notch.
        auto cover = ShapeLayer::make();
        Transaction::withoutActions([&] {
            cover->setFrame({140, 0, 40, windowHeight});
            cover->setPath(Path::ellipse({0, 0, 40, windowHeight}));
            cover->setFillColor(Color{0, 0, 0, 1});
            window->rootLayer()->addSublayer(cover);
        });
        window->show();
        ASSERT_TRUE(testing::runEventsUntil(
            [&] { return window->windowHandle()->isExposed() && window->compositor().paintCount() > 0; }));
    }

    // Runs one frame `seconds` after the last.
    void frameAfter(double seconds) {
        clock.advance(seconds);
        window->compositor().runFrame();
    }

    // The pixels the X server shows that differ from those a full repaint
    // draws now, and the first of them.
    struct Difference {
        int count = 0;
        QPoint first;
    };
    Difference screenAgainstAFullRepaint() {
        syncQt();
        const testing::XScreenProbe::Pixels screen = probe->grab(0, 0, windowWidth, windowHeight);
        const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (screen.rgb.size() != size_t{windowWidth} * windowHeight ||
            painted.size() != QSize(windowWidth, windowHeight))
            return {windowWidth * windowHeight, QPoint()};
        Difference difference;
        for (int y = 0; y < windowHeight; ++y)
            for (int x = 0; x < windowWidth; ++x)
                if ((painted.pixel(x, y) & 0xffffff) != screen.at(x, y) && difference.count++ == 0)
                    difference.first = QPoint(x, y);
        return difference;
    }
    void expectScreenShowsAFullRepaint() {
        const Difference difference = screenAgainstAFullRepaint();
        EXPECT_EQ(difference.count, 0)
            << "first at (" << difference.first.x() << ", " << difference.first.y() << ")";
    }

    testing::ManualMediaClock clock;
    std::unique_ptr<testing::XScreenProbe> probe;
    std::unique_ptr<LayerHostWindow> window;
    std::vector<LayerPtr> strips;
};

TEST_P(X11PresenterTest, SlidingFramesShowWhatAFullRepaintShows) {
    const uint64_t scrolls = window->compositor().scrollCount();
    struct Step {
        const char* name;
        double seconds;
        int frames;
    };
    const Step steps[] = {
        {"one pixel a frame", 1 / pointsPerSecond, 30},
        {"three pixels a frame", 3 / pointsPerSecond, 10},
        {"half a pixel: painted, not moved", 0.5 / pointsPerSecond, 1},
        {"one pixel again", 1 / pointsPerSecond, 20},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (int i = 0; i < step.frames; ++i)
            frameAfter(step.seconds);
        expectScreenShowsAFullRepaint();
    }
    // Every whole-pixel frame but the first after each comparison (whose full
    // paint leaves the server's copy behind) moved pixels.
    EXPECT_GE(window->compositor().scrollCount() - scrolls, 29u + 9 + 19 - 1);
}

TEST_P(X11PresenterTest, AnExposureShowsTheCurrentFrame) {
    for (int i = 0; i < 40; ++i)
        frameAfter(1 / pointsPerSecond);
    // Another window covers part of the strip and goes away again.
    xcb_connection_t* connection = probe->connection();
    const xcb_window_t cover = probe->overrideRedirectWindow(50, 0, 100, 30, 0xff0000);
    xcb_destroy_window(connection, cover);
    probe->sync();
    // Qt keeps its own copy of the window's pixels, which the frames sent past
    // it left behind: the uncovered part must show the strip as it is now.
    // (The server keeps the translucent window's pixels off screen, its depth
    // not being the root's, so there uncovering exposes nothing.)
    testing::runEventsUntil([&] { return screenAgainstAFullRepaint().count == 0; }, 2000);
    expectScreenShowsAFullRepaint();
}

TEST_P(X11PresenterTest, APausedStripArmsNothing) {
    for (int i = 0; i < 5; ++i)
        frameAfter(1 / pointsPerSecond);
    EXPECT_TRUE(window->compositor().isTimerArmed() || window->compositor().isFrameRequested());
    Transaction::withoutActions([&] {
        for (const LayerPtr& strip : strips) {
            strip->setTimeOffset(strip->localTime(clock.now()));
            strip->setBeginTime(clock.now());
            strip->setSpeed(0);
        }
    });
    frameAfter(0);
    const uint64_t frames = window->compositor().frameCount();
    testing::runEventsFor(200);
    EXPECT_EQ(window->compositor().frameCount(), frames);
    EXPECT_FALSE(window->compositor().isFrameRequested());
    EXPECT_FALSE(window->compositor().isTimerArmed());
    EXPECT_FALSE(TimelineDriver::isArmed());
}

// The presenter on its own, moving pixels by three columns where the slide's
// area holds rectangles of different heights close side by side: each must be
// copied before a copy next to it overwrites its pixels.
TEST(X11PresenterCopiesTest, RectanglesOfDifferentHeightsMoveAsOne) {
    applicationOnServer();
    testing::XScreenProbe probe(server().display());
    QWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 80, 24);
    window.show();
    ASSERT_TRUE(testing::runEventsUntil([&] { return window.isExposed(); }));
    auto presenter = X11Presenter::make(window);
    ASSERT_TRUE(presenter);

    // Every column in a colour of its own; a frame shows them `offset` on.
    const auto colourOf = [](int column) {
        return QColor(40 + column * 7 % 200, 60 + column * 13 % 180, 90 + column * 3 % 150);
    };
    int offset = 0;
    const auto paint = [&](QPainter& painter, const QRect& area) {
        for (int x = area.left(); x <= area.right(); ++x)
            painter.fillRect(QRect(x, area.top(), 1, area.height()), colourOf(x + offset));
    };
    const QRect all(0, 0, 80, 24);
    DisplayList::Scroll slide{{-3, 0}, all, QRegion(all)};
    ASSERT_TRUE(presenter->present(QRegion(all), slide, 1, paint)); // fills the server's copy
    offset = 3;
    slide.area = QRegion(QRect(0, 0, 50, 24)) + QRect(52, 8, 10, 7);
    ASSERT_TRUE(presenter->present(QRegion(all), slide, 1, paint));
    EXPECT_EQ(presenter->scrollCount(), 1u);

    syncQt();
    const testing::XScreenProbe::Pixels screen = probe.grab(0, 0, all.width(), all.height());
    int wrong = 0;
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x)
            if (screen.at(x, y) != (colourOf(x + offset).rgb() & 0xffffff) && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, X11PresenterTest,
                         ::testing::Values(Setup{false, false}, Setup{true, false}, Setup{false, true},
                                           Setup{true, true}),
                         [](const ::testing::TestParamInfo<Setup>& info) {
                             return std::string(info.param.translucent ? "Translucent" : "Opaque") +
                                    (info.param.lanes ? "Lanes" : "Strip");
                         });

} // namespace
} // namespace corvane
