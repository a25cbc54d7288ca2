#include "platform/compositor/Compositor.h"
#include "platform/compositor/LayerHostWindow.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"
#include "tests/support/ManualMediaClock.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A shown 200 × 100 window on the offscreen platform, painted on black, with a
// manual media clock.
class CompositorTest : public ::testing::Test {
protected:
    CompositorTest() {
        testing::qtTestApplication();
        window = std::make_unique<LayerHostWindow>();
        window->resize(200, 100);
        window->compositor().setClearColor(Qt::black);
        window->show();
    }

    LayerPtr addLayer(const Rect& frame, std::optional<Color> background, const LayerPtr& parent = nullptr) {
        auto layer = Layer::make();
        Transaction::withoutActions([&] {
            layer->setFrame(frame);
            layer->setBackgroundColor(background);
            (parent ? parent : root())->addSublayer(layer);
        });
        return layer;
    }

    const LayerPtr& root() const { return window->rootLayer(); }
    QImage grab() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pixel at a point of the root layer's y-up space.
    static QColor at(const QImage& image, int x, int yUp) {
        return image.pixelColor(x, image.height() - 1 - yUp);
    }

    testing::ManualMediaClock clock{0};
    std::unique_ptr<LayerHostWindow> window;
};

std::shared_ptr<Image> solidImage(int width, int height, uint32_t argb) {
    return std::make_shared<Image>(width, height, true, argb);
}

TEST_F(CompositorTest, GrabShowsThePaintedLayers) {
    const auto red = Color{1, 0, 0, 1};
    addLayer({10, 10, 30, 20}, red); // y up: its bottom edge 10 above the window's
    auto faded = addLayer({50, 10, 20, 20}, Color::white());
    Transaction::withoutActions([&] { faded->setOpacity(0.5); });
    auto hidden = addLayer({80, 10, 20, 20}, Color::white());
    hidden->setHidden(true);

    // An image at scale 2 keeps its natural size: 8 × 4 pixels show as 4 × 2 points.
    auto picture = addLayer({110, 10, 8, 4}, std::nullopt);
    picture->setContents(solidImage(8, 4, Image::argb(255, 0, 255, 0)));
    picture->setContentsScale(2);
    picture->setContentsGravity(ContentsGravity::bottomLeft);

    auto clip = addLayer({130, 10, 20, 20}, std::nullopt);
    clip->setMasksToBounds(true);
    addLayer({10, 0, 40, 20}, Color{0, 0, 1, 1}, clip); // mostly outside the clip

    auto dot = ShapeLayer::make();
    Transaction::withoutActions([&] {
        dot->setFrame({10, 50, 20, 20});
        dot->setPath(Path::ellipse({0, 0, 20, 20}));
        dot->setFillColor(Color{1, 1, 0, 1});
        root()->addSublayer(dot);
    });
    auto fade = GradientLayer::make();
    Transaction::withoutActions([&] {
        fade->setFrame({50, 50, 100, 10});
        fade->setColors({Color::white(), Color::white(0)});
        fade->setStartPoint({0, 0.5});
        fade->setEndPoint({1, 0.5});
        root()->addSublayer(fade);
    });

    const QImage image = grab();
    ASSERT_EQ(image.size(), QSize(200, 100));
    struct Probe {
        const char* name;
        int x, y;
        QColor expected;
    };
    const Probe probes[] = {
        {"background", 5, 5, Qt::black},
        {"red layer inside", 11, 11, Qt::red},
        {"red layer top row", 20, 29, Qt::red},
        {"above the red layer", 20, 30, Qt::black},
        {"half-opaque white", 60, 20, QColor(128, 128, 128)},
        {"hidden layer", 90, 20, Qt::black},
        {"image at scale 2", 111, 11, Qt::green},
        {"image ends at 4 points", 114, 11, Qt::black},
        {"image is 2 points high", 111, 12, Qt::black},
        {"clipped child inside", 145, 20, Qt::blue},
        {"clipped child outside", 155, 20, Qt::black},
        {"circle centre", 20, 60, Qt::yellow},
        {"circle corner", 11, 51, Qt::black},
        {"gradient start", 50, 55, Qt::white},
        {"gradient end", 149, 55, QColor(3, 3, 3)},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.name);
        const QColor got = at(image, probe.x, probe.y);
        EXPECT_NEAR(got.red(), probe.expected.red(), 2);
        EXPECT_NEAR(got.green(), probe.expected.green(), 2);
        EXPECT_NEAR(got.blue(), probe.expected.blue(), 2);
    }
    EXPECT_NEAR(at(image, 100, 55).red(), 128, 4); // halfway along the gradient
}

TEST_F(CompositorTest, FlippedSublayersAndMasks) {
    auto content = addLayer({0, 0, 200, 100}, std::nullopt);
    content->setGeometryFlipped(true);
    auto row = addLayer({10, 20, 50, 10}, Color{0, 1, 0, 1}, content); // 20 below the top
    auto picture = addLayer({100, 0, 4, 4}, std::nullopt, content);
    auto pixels = std::make_shared<Image>(4, 4, true, Image::argb(255, 0, 0, 0));
    for (int x = 0; x < 4; ++x)
        pixels->mutableData()[x] = Image::argb(255, 255, 0, 0); // the image's top row is red
    picture->setContents(pixels);

    auto masked = addLayer({150, 50, 40, 40}, Color::white());
    auto mask = ShapeLayer::make();
    mask->setFrame({0, 0, 40, 40});
    mask->setPath(Path::ellipse({0, 0, 40, 40}));
    masked->setMask(mask);

    const QImage image = grab();
    EXPECT_EQ(at(image, 20, 70), QColor(Qt::green)); // y up: from 100 − 20 − 10 to 100 − 20
    EXPECT_EQ(at(image, 20, 79), QColor(Qt::green));
    EXPECT_EQ(at(image, 20, 69), QColor(Qt::black));
    EXPECT_EQ(at(image, 20, 80), QColor(Qt::black));
    EXPECT_EQ(at(image, 101, 99), QColor(Qt::red)); // contents stay upright: red on top
    EXPECT_EQ(at(image, 101, 96), QColor(Qt::black));
    EXPECT_EQ(at(image, 170, 70), QColor(Qt::white)); // inside the circle
    EXPECT_EQ(at(image, 151, 51), QColor(Qt::black)); // the corner is cut away
}

TEST_F(CompositorTest, PaintingLeavesOutOnlyWhatAnOpaqueItemHides) {
    // A red square under a 20 × 20 layer at (10, 10) y up, which is rows 70 … 89
    // of the window; only that area is painted, over blue.
    const QRect area(10, 70, 20, 20);
    const uint32_t green = Image::argb(255, 0, 255, 0);
    struct Row {
        const char* name;
        std::function<void(Layer& top)> make;
        QPoint probe;
        QColor expected;
    };
    const Row rows[] = {
        {"an opaque picture",
         [&](Layer& top) { top.setContents(solidImage(20, 20, green)); },
         {20, 80},
         Qt::green},
        {"an opaque picture at half opacity",
         [&](Layer& top) {
             top.setContents(solidImage(20, 20, green));
             top.setOpacity(0.5);
         },
         {20, 80},
         QColor(128, 128, 0)},
        {"an opaque picture with clear pixels",
         [&](Layer& top) { top.setContents(std::make_shared<Image>(20, 20, false, 0)); },
         {20, 80},
         Qt::red},
        {"an opaque picture clipped to its left half",
         [&](Layer& top) {
             top.setContents(solidImage(20, 20, green));
             top.superlayer()->setFrame({0, 0, 20, 100});
             top.superlayer()->setMasksToBounds(true);
         },
         {25, 80},
         Qt::red},
        {"an opaque fill",
         [&](Layer& top) {
             top.setBackgroundColor(Color{0, 1, 0, 1});
         },
         {20, 80},
         Qt::green},
        {"an opaque fill with round corners",
         [&](Layer& top) {
             top.setBackgroundColor(Color{0, 1, 0, 1});
             top.setCornerRadius(8);
         },
         {10, 70},
         Qt::red},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto holder = addLayer({0, 0, 200, 100}, std::nullopt);
        addLayer({0, 0, 40, 40}, Color{1, 0, 0, 1}, holder);
        auto clip = addLayer({0, 0, 200, 100}, std::nullopt, holder);
        auto top = addLayer({10, 10, 20, 20}, std::nullopt, clip);
        Transaction::withoutActions([&] { row.make(*top); });
        PaintCache cache;
        const DisplayList list = DisplayList::build(*root(), 0, QSizeF(200, 100), 1, cache);
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setClipRect(area);
            list.paint(painter, QRegion(area), Qt::blue);
        }
        const QColor got = image.pixelColor(row.probe);
        EXPECT_NEAR(got.red(), row.expected.red(), 2);
        EXPECT_NEAR(got.green(), row.expected.green(), 2);
        EXPECT_NEAR(got.blue(), row.expected.blue(), 2);
        EXPECT_EQ(image.pixelColor(9, 80), QColor(Qt::white)); // outside the area
        holder->removeFromSuperlayer();
    }
}

TEST_F(CompositorTest, FramesRepaintOnlyWhatMovedAndStopWhenNothingRuns) {
    auto still = addLayer({150, 10, 20, 20}, Color::white());
    auto mover = addLayer({0, 40, 20, 20}, Color{1, 0, 0, 1});
    Compositor& compositor = window->compositor();
    compositor.prepareFrame(clock.now());

    BasicAnimation slide("position.x", 10.0, 110.0, 10); // 10 points per second
    slide.fillMode = FillMode::forwards;
    slide.removedOnCompletion = false;
    mover->addAnimation(slide, "slide");
    EXPECT_TRUE(compositor.isFrameRequested());

    clock.setNow(1); // centre from x = 10 to 20: left edge 0 → 10
    const auto frame = compositor.prepareFrame(clock.now());
    EXPECT_TRUE(frame.animating);
    const QRect damage = frame.damage.boundingRect();
    // The old and new places (y down: 100 − 60 = 40 … 60), with a pixel of margin.
    EXPECT_EQ(damage, QRect(QPoint(-1, 39), QPoint(30, 60)).intersected(QRect(0, 0, 200, 100)));
    EXPECT_FALSE(frame.damage.intersects(QRect(150, 70, 20, 20))); // the still layer

    // Nothing changes between two frames at the same time.
    EXPECT_TRUE(compositor.prepareFrame(clock.now()).damage.isEmpty());

    // Frozen by its parent's speed, the layer needs no frames.
    root()->setTimeOffset(root()->localTime(clock.now()));
    root()->setBeginTime(clock.now());
    root()->setSpeed(0);
    clock.advance(1);
    auto paused = compositor.prepareFrame(clock.now());
    EXPECT_FALSE(paused.animating);
    EXPECT_TRUE(paused.damage.isEmpty());
    root()->setTimeOffset(root()->localTime(clock.now()));
    root()->setBeginTime(clock.now());
    root()->setSpeed(1);

    clock.advance(20); // past the end: it rests, nothing runs
    auto ended = compositor.prepareFrame(clock.now());
    EXPECT_FALSE(ended.animating);
    EXPECT_FALSE(ended.damage.isEmpty());
    EXPECT_TRUE(compositor.prepareFrame(clock.now()).damage.isEmpty());

    // An animation that begins later wakes the compositor at its start.
    BasicAnimation later("opacity", 1.0, 0.0, 1);
    later.beginTime = still->localTime(clock.now()) + 5;
    still->addAnimation(later, "fade");
    auto waiting = compositor.prepareFrame(clock.now());
    EXPECT_FALSE(waiting.animating);
    ASSERT_TRUE(waiting.wakeAt.has_value());
    EXPECT_NEAR(*waiting.wakeAt, clock.now() + 5, 1e-9);
    // ...unless nothing of it can show.
    still->setHidden(true);
    EXPECT_FALSE(compositor.prepareFrame(clock.now()).wakeAt.has_value());
}

TEST_F(CompositorTest, RunningAFrameRepaintsTheDamagedRectOnly) {
    // Paints arrive through the event loop, later on a loaded machine.
    const auto paintCount = [&] {
        return window->compositor().paintCount();
    };
    const auto paintsReach = [&](uint64_t count) {
        return testing::runEventsUntil([&] { return paintCount() >= count; });
    };
    auto layer = addLayer({10, 10, 10, 10}, Color::white());
    ASSERT_TRUE(paintsReach(1)); // the first full paint
    window->compositor().runFrame();
    // The window's first exposures may come late too, each a full paint: wait
    // until none has come for a while.
    for (uint64_t before = 0; before != paintCount();) {
        before = paintCount();
        testing::runEventsFor(100);
    }
    const auto paints = window->compositor().paintCount();

    Transaction::withoutActions([&] { layer->setPosition({40, 15}); });
    EXPECT_TRUE(window->compositor().isFrameRequested());
    window->compositor().runFrame();
    EXPECT_FALSE(window->compositor().isFrameRequested());
    // The frame's paint is the first after it; an exposure come late on a
    // loaded machine may paint the whole window after it.
    ASSERT_TRUE(paintsReach(paints + 1));
    const QRect painted = window->compositor().lastPaintedRegion().boundingRect();
    EXPECT_TRUE(painted.contains(QRect(10, 80, 10, 10))); // where it was (y down)
    EXPECT_TRUE(painted.contains(QRect(35, 80, 10, 10))); // where it is
    EXPECT_LT(painted.width() * painted.height(), 200 * 100 / 10);

    // Held, changes wait and no timer is armed; released, one frame paints
    // all that changed meanwhile.
    Compositor& compositor = window->compositor();
    compositor.setHeld(true);
    const auto heldFrames = compositor.frameCount();
    const auto heldPaints = compositor.paintCount();
    Transaction::withoutActions([&] { layer->setPosition({80, 15}); });
    BasicAnimation fade("opacity", 1.0, 0.0, 1);
    layer->addAnimation(fade, "fade");
    EXPECT_FALSE(compositor.isFrameRequested());
    EXPECT_FALSE(compositor.isTimerArmed());
    // (An exposure would still be painted: the window system asks for it.)
    testing::runEventsFor(50);
    EXPECT_EQ(compositor.frameCount(), heldFrames);
    layer->removeAllAnimations();
    compositor.setHeld(false);
    EXPECT_TRUE(compositor.isFrameRequested());
    compositor.runFrame();
    ASSERT_TRUE(paintsReach(heldPaints + 1));
    const QRect caughtUp = compositor.lastPaintedRegion().boundingRect();
    EXPECT_TRUE(caughtUp.contains(QRect(35, 80, 10, 10))); // where it was when held
    EXPECT_TRUE(caughtUp.contains(QRect(75, 80, 10, 10))); // where it went meanwhile

    // A hidden window asks for no frames.
    window->hide();
    Transaction::withoutActions([&] { layer->setPosition({60, 15}); });
    window->compositor().runFrame();
    Transaction::withoutActions([&] { layer->setPosition({70, 15}); });
    EXPECT_FALSE(window->compositor().isFrameRequested());
}

TEST_F(CompositorTest, SteadySlidesAskForOneFramePerPixel) {
    PaintCache cache;
    auto layer = addLayer({0, 0, 10, 10}, Color::white());
    const auto rateAt = [&](double time, qreal dpr) {
        return DisplayList::build(*root(), time, QSizeF(200, 100), dpr, cache).frameRate();
    };
    EXPECT_EQ(rateAt(0, 1), 0); // nothing runs

    BasicAnimation slide("position.x", 0.0, 100.0, 2.5); // 40 points per second
    slide.beginTime = 1;
    layer->addAnimation(slide, "slide");
    EXPECT_EQ(rateAt(0.5, 1), 0); // not begun
    EXPECT_DOUBLE_EQ(rateAt(2, 1), 40);
    EXPECT_DOUBLE_EQ(rateAt(2, 2), 80); // device pixels
    root()->setSpeed(0.5f);
    EXPECT_DOUBLE_EQ(rateAt(4, 1), 20); // a slower clock moves it slower

    // Anything that is not a steady slide needs every frame the screen shows.
    BasicAnimation eased = slide;
    eased.timingFunction = TimingFunction::easeOut();
    layer->addAnimation(eased, "slide");
    EXPECT_EQ(rateAt(4, 1), std::numeric_limits<double>::infinity());
    layer->removeAnimation("slide");
    layer->addAnimation(BasicAnimation("opacity", 1.0, 0.0, 100), "fade");
    EXPECT_EQ(rateAt(4, 1), std::numeric_limits<double>::infinity());
}

TEST_F(CompositorTest, SubtreesOutsideTheClipAreSkipped) {
    PaintCache cache;
    auto strip = addLayer({0, 0, 100, 20}, std::nullopt);
    strip->setMasksToBounds(true);
    std::vector<LayerPtr> items;
    for (int i = 0; i < 10; ++i) {
        auto item = addLayer({i * 50.0, 0, 50, 20}, std::nullopt, strip);
        addLayer({0, 0, 10, 10}, Color::white(), item);
        items.push_back(item);
    }
    const auto drawn = [&] {
        return DisplayList::build(*root(), 0, QSizeF(200, 100), 1, cache).items().size();
    };
    EXPECT_EQ(drawn(), 2u);
    // A sublayer that reaches back into view brings its subtree back.
    Transaction::withoutActions([&] { items[5]->sublayers().front()->setPosition({-180, 5}); });
    EXPECT_EQ(drawn(), 3u);
    // So does one that moves: while it moves its extent is unknown.
    Transaction::withoutActions([&] { items[5]->sublayers().front()->setPosition({5, 5}); });
    EXPECT_EQ(drawn(), 2u);
    items[6]->sublayers().front()->addAnimation(BasicAnimation("position.x", -290.0, -280.0, 10), "slide");
    EXPECT_EQ(drawn(), 3u);
}

TEST_F(CompositorTest, MovingShapesReuseTheirRaster) {
    PaintCache cache;
    auto dot = ShapeLayer::make();
    Transaction::withoutActions([&] {
        dot->setFrame({10, 10, 6, 6});
        dot->setPath(Path::ellipse({0, 0, 6, 6}));
        root()->addSublayer(dot);
    });
    const auto rasterOf = [&](double time) {
        const auto list = DisplayList::build(*root(), time, QSizeF(200, 100), 1, cache);
        for (const auto& item : list.items())
            if (item.layer == dot.get())
                return std::pair{item.raster.cacheKey(), item.target.topLeft()};
        return std::pair{qint64(0), QPointF()};
    };
    BasicAnimation slide("position.x", 13.0, 113.0, 10);
    dot->addAnimation(slide, "slide");
    const auto first = rasterOf(0.5);
    const auto second = rasterOf(5.5);
    EXPECT_NE(first.first, 0);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(second.second.x() - first.second.x(), 50);
    dot->setFillColor(Color::white());
    EXPECT_NE(rasterOf(5.5).first, first.first);
}

TEST_F(CompositorTest, SublayersPassedByWhileOutsideTheClipComeBackInTime) {
    // A strip whose items wait beyond its right edge and slide in at their own
    // speeds, one jumping in when its animation begins, one jumping out.
    auto strip = addLayer({0, 0, 100, 20}, std::nullopt);
    strip->setMasksToBounds(true);
    const auto item = [&](double x) {
        auto layer = addLayer({x, 0, 20, 20}, std::nullopt, strip);
        addLayer({0, 0, 10, 10}, Color::white(), layer);
        return layer;
    };
    for (int i = 0; i < 6; ++i) {
        BasicAnimation slide("position.x", 130.0 + i * 40, -20.0, 4 + i);
        slide.fillMode = FillMode::both;
        slide.removedOnCompletion = false;
        item(0)->addAnimation(slide, "slide");
    }
    BasicAnimation jumpIn("position.x", 50.0, 40.0, 1);
    jumpIn.beginTime = 3;
    jumpIn.removedOnCompletion = false;
    item(400)->addAnimation(jumpIn, "slide");
    BasicAnimation jumpOut("position.x", 500.0, 510.0, 1);
    jumpOut.beginTime = 2;
    jumpOut.removedOnCompletion = false;
    item(50)->addAnimation(jumpOut, "slide");

    PaintCache kept;
    const auto drawn = [&](PaintCache& cache, double time) {
        std::vector<std::pair<const Layer*, QRectF>> items;
        const DisplayList list = DisplayList::build(*root(), time, QSizeF(200, 100), 1, cache);
        for (const auto& shown : list.items())
            items.emplace_back(shown.layer, shown.target);
        return items;
    };
    for (int step = 0; step <= 80; ++step) {
        const double time = step * 0.1;
        SCOPED_TRACE(time);
        if (step == 50) // the strip's clock halves: what was known no longer holds
            Transaction::withoutActions([&] {
                strip->setTimeOffset(strip->localTime(time));
                strip->setBeginTime(time);
                strip->setSpeed(0.5f);
            });
        PaintCache fresh;
        EXPECT_EQ(drawn(kept, time), drawn(fresh, time));
    }
}

TEST_F(CompositorTest, ASlideReusesThePixelsThatOnlyMoved) {
    PaintCache cache;
    // A strip over a plain background, with an item moving 2 points a frame
    // under a fade at its right end; a still picture beside the strip.
    auto background = addLayer({0, 0, 200, 100}, Color{0, 0, 0.5, 1});
    auto strip = addLayer({20, 10, 100, 20}, std::nullopt);
    strip->setMasksToBounds(true);
    auto moving = addLayer({50, 0, 30, 20}, Color{1, 0, 0, 1}, strip);
    auto fade = addLayer({110, 10, 10, 20}, Color{1, 1, 1, 0.5});
    auto picture = addLayer({150, 10, 8, 8}, std::nullopt);
    picture->setContents(solidImage(8, 8, Image::argb(255, 0, 255, 0)));
    const auto at = [&](double x, qreal dpr) {
        Transaction::withoutActions([&] { moving->setPosition({x, 10}); });
        return DisplayList::build(*root(), 0, QSizeF(200, 100), dpr, cache);
    };
    // A black rectangle drawn as a shape over everything.
    const auto addCover = [&](Rect frame) {
        auto cover = ShapeLayer::make();
        Transaction::withoutActions([&] {
            cover->setFrame(frame);
            cover->setPath(Path::rect({0, 0, frame.width(), frame.height()}));
            cover->setFillColor(Color{0, 0, 0, 1});
            root()->addSublayer(cover);
        });
        return cover;
    };
    // y down: the strip covers rows 70 … 89, columns 20 … 119.
    const QRect clip(20, 70, 100, 20);
    {
        SCOPED_TRACE("two points left");
        const DisplayList before = at(65, 1);
        const auto scroll = at(63, 1).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        EXPECT_EQ(scroll->delta, QPoint(-2, 0));
        EXPECT_EQ(scroll->clip, clip);
        // Not where the moved strip's right end has no pixels to move in, nor
        // under the fade (110 … 119, one pixel of margin) or two pixels right of it.
        EXPECT_EQ(scroll->area, QRegion(QRect(20, 70, 87, 20)));
    }
    {
        SCOPED_TRACE("at scale 2, device pixels");
        const DisplayList before = at(65, 2);
        const auto scroll = at(64, 2).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        EXPECT_EQ(scroll->delta, QPoint(-2, 0));
        EXPECT_EQ(scroll->clip, QRect(40, 140, 200, 40));
    }
    {
        SCOPED_TRACE("half a pixel does not move pixels");
        const DisplayList before = at(65, 1);
        EXPECT_FALSE(at(64.5, 1).scrollSince(before, cache).has_value());
    }
    {
        SCOPED_TRACE("nothing moved");
        const DisplayList before = at(65, 1);
        EXPECT_FALSE(at(65, 1).scrollSince(before, cache).has_value());
    }
    {
        SCOPED_TRACE("under a picture that is not of one colour");
        auto stripes = std::make_shared<Image>(100, 20, true, Image::argb(255, 0, 0, 128));
        for (int y = 0; y < 20; ++y)
            stripes->mutableData()[y * 100 + 30] = Image::argb(255, 255, 255, 255); // column 50
        background->setContents(stripes);
        background->setBackgroundColor(std::nullopt);
        Transaction::withoutActions([&] { background->setFrame({20, 10, 100, 20}); });
        const DisplayList before = at(65, 1);
        const auto scroll = at(63, 1).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        // Only the run of one colour around the middle, columns 51 … 119, less
        // what it lacks two pixels on and the fade.
        EXPECT_EQ(scroll->area, QRegion(QRect(51, 70, 56, 20)));
    }
    {
        SCOPED_TRACE("under an opaque cover and a translucent one");
        auto cover = addCover({70, 5, 20, 30});
        // It covers columns 68 … 91 (its raster has a clear pixel at each side,
        // the margin one more) and is opaque in 70 … 89: there the pixels that
        // move stay black; only the two pixels it lacks at 88 and 89 are lost.
        // The next frame, which finds the cover's colours remembered, sees the same.
        const QRegion beneathOpaque =
            QRegion(QRect(51, 70, 56, 20)) - QRect(66, 70, 4, 20) - QRect(88, 70, 4, 20);
        DisplayList before = at(65, 1);
        for (const double x : {63, 61}) {
            SCOPED_TRACE(x);
            DisplayList now = at(x, 1);
            const auto scroll = now.scrollSince(before, cache);
            ASSERT_TRUE(scroll.has_value());
            EXPECT_EQ(scroll->area, beneathOpaque);
            before = std::move(now);
        }
        Transaction::withoutActions([&] { cover->setFillColor(Color{0, 0, 0, 0.5}); });
        DisplayList translucent = at(65, 1);
        for (const double x : {63, 61}) {
            SCOPED_TRACE(x);
            DisplayList now = at(x, 1);
            EXPECT_EQ(now.scrollSince(translucent, cache)->area,
                      QRegion(QRect(51, 70, 56, 20)) - QRect(66, 70, 26, 20));
            translucent = std::move(now);
        }
        cover->removeFromSuperlayer();
    }
    {
        SCOPED_TRACE("under the clear edge of a cover that ends at the strip");
        // Rows 60 … 69 above the strip, columns 70 … 89: its raster's clear
        // pixel below them lies on the strip's top row, where the row beneath
        // shows unchanged and may be moved (the margin of its damage, one
        // pixel further, and the columns two pixels on are not).
        auto cover = addCover({70, 30, 20, 10});
        const DisplayList before = at(65, 1);
        const auto scroll = at(63, 1).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        EXPECT_TRUE(scroll->area.contains(QRect(69, 70, 20, 1)));
        EXPECT_EQ(scroll->area, QRegion(QRect(51, 70, 56, 20)) - QRect(66, 70, 3, 1) - QRect(89, 70, 3, 1) -
                                    QRect(66, 71, 26, 1));
        cover->removeFromSuperlayer();
    }
    {
        SCOPED_TRACE("the picture beside the strip changes as well");
        const DisplayList before = at(65, 1);
        picture->setContents(solidImage(8, 8, Image::argb(255, 255, 0, 0)));
        const auto scroll = at(63, 1).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        EXPECT_EQ(scroll->area, QRegion(QRect(51, 70, 56, 20)));
    }
}

TEST_F(CompositorTest, StripsSlidingTogetherAreOneSlide) {
    PaintCache cache;
    // Two strips side by side on a plain background, as the lanes beside a
    // notch, each with an item sliding left.
    addLayer({0, 0, 200, 100}, Color{0, 0, 0.5, 1});
    std::vector<LayerPtr> moving;
    for (const double x : {10.0, 110.0}) {
        auto strip = addLayer({x, 10, 80, 20}, std::nullopt);
        strip->setMasksToBounds(true);
        moving.push_back(addLayer({20, 0, 30, 20}, Color{1, 0, 0, 1}, strip));
    }
    const auto at = [&](double left, double right) {
        Transaction::withoutActions([&] {
            moving[0]->setPosition({left, 10});
            moving[1]->setPosition({right, 10});
        });
        return DisplayList::build(*root(), 0, QSizeF(200, 100), 1, cache);
    };
    // y down: the strips cover rows 70 … 89, columns 10 … 89 and 110 … 189.
    const DisplayList before = at(35, 35);
    {
        SCOPED_TRACE("both one pixel left");
        const auto scroll = at(34, 34).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        EXPECT_EQ(scroll->delta, QPoint(-1, 0));
        EXPECT_EQ(scroll->clip, QRect(10, 70, 180, 20));
        // Each strip's pixels move within it, less its right end's last column.
        EXPECT_EQ(scroll->area, QRegion(QRect(10, 70, 79, 20)) + QRect(110, 70, 79, 20));
    }
    {
        SCOPED_TRACE("the right one two pixels left: painted");
        const auto scroll = at(34, 33).scrollSince(before, cache);
        ASSERT_TRUE(scroll.has_value());
        EXPECT_EQ(scroll->clip, QRect(10, 70, 80, 20));
        EXPECT_EQ(scroll->area, QRegion(QRect(10, 70, 79, 20)) - QRect(128, 70, 34, 20));
    }
}

} // namespace
} // namespace corvane
