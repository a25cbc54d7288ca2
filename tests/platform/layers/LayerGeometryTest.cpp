/*
 * Checks where layers are, how they form a tree, and how rectangles and paths behave. A layer's
 * place follows from its bounds, position, anchor point and transform, and conversion and hit
 * testing carry points through the chain of superlayers, using the model values or, when given a
 * time, the presented ones. Superlayers own their sublayers through shared pointers, so the tests
 * keep their own pointers to layers they still use after a removal.
 */
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"
#include "tests/support/LayerPrinting.h"
#include "tests/support/ManualMediaClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

// The frame is derived: its origin is the position minus the anchor point times the size. A new
// layer is anchored at its centre, giving 50 − 0.5 × 100 = 0 and 40 − 0.5 × 20 = 30. Moving the
// anchor shifts the frame, not the position.
TEST(LayerGeometry, FrameFollowsPositionAnchorAndTransform) {
    auto layer = Layer::make();
    layer->setBounds({0, 0, 100, 20});
    layer->setPosition({50, 40});
    EXPECT_EQ(layer->frame(), Rect(0, 30, 100, 20));
    layer->setAnchorPoint({0, 0.5});
    EXPECT_EQ(layer->frame(), Rect(50, 30, 100, 20));
    layer->setTransform(Transform{3, 3, 0, 0});
    EXPECT_EQ(layer->frame(), Rect(50, 10, 300, 60)); // scaled about the anchor point
    layer->setTransform(Transform::translation(14, 0));
    EXPECT_EQ(layer->frame(), Rect(64, 30, 100, 20));

    layer->setTransform({});
    // Setting the frame works backwards through the anchor point, still {0, 0.5}: the position
    // becomes 10 + 0 × 30 = 10 and 20 + 0.5 × 40 = 40.
    layer->setFrame({10, 20, 30, 40});
    EXPECT_EQ(layer->bounds().size, (Size{30, 40}));
    EXPECT_EQ(layer->position(), (Point{10, 40}));
    EXPECT_EQ(layer->frame(), Rect(10, 20, 30, 40));
}

TEST(LayerGeometry, PointsConvertThroughOffsetsAndFlippedSublayers) {
    auto root = Layer::make();
    root->setFrame({0, 0, 400, 300});
    auto panel = Layer::make();
    panel->setFrame({100, 50, 200, 200});
    panel->setBounds({0, 0, 200, 200});
    root->addSublayer(panel);
    auto content = Layer::make(); // laid out top-down
    content->setFrame({0, 0, 200, 200});
    content->setGeometryFlipped(true);
    panel->addSublayer(content);
    auto row = Layer::make();
    row->setFrame({10, 20, 100, 26}); // 20 pt below the content's top
    content->addSublayer(row);

    // A sublayer of a flipped layer lives in the flipped space: its origin is its
    // top-left corner. The content's top is at y = 250 in the root, the row's top
    // 20 below it and its bottom 26 further down.
    EXPECT_EQ(row->convertPointTo({0, 0}, root.get()), (Point{110, 230}));
    EXPECT_EQ(row->convertPointTo({0, 26}, root.get()), (Point{110, 204}));
    // convertPoint brings a point from the named layer into the receiver, and convertPointTo goes
    // the other way, so this matches the row's first conversion above.
    EXPECT_EQ(root->convertPoint({0, 0}, row.get()), (Point{110, 230}));
    EXPECT_EQ(row->convertPoint({110, 204}, root.get()), (Point{0, 26}));
    EXPECT_EQ(row->convertPoint({110, 204}, nullptr), (Point{0, 26})); // the root sits at the origin
    // Flipping turns the rectangle over, so its origin must be taken again from the lowest corner:
    // 200 − 20 − 26 = 154 in the panel.
    EXPECT_EQ(panel->convertRect({0, 0, 100, 26}, row.get()), Rect(10, 154, 100, 26));

    // Scrolling by the bounds' origin moves everything inside.
    panel->setBounds({0, -30, 200, 200});
    EXPECT_EQ(row->convertPointTo({0, 0}, root.get()), (Point{110, 260}));

    // Into a layer squashed flat there is no answer.
    row->setTransform(Transform{0, 1, 0, 0});
    // Going into the row needs the inverse of its transform, and an x scale of 0 has none. The
    // result is NaN rather than an exception, so callers have to check for it.
    const Point p = row->convertPoint({1, 1}, root.get());
    EXPECT_TRUE(std::isnan(p.x));
}

// Sublayers are tried before the layer itself, the one in front first: higher z position, then
// later place in the list. Hidden layers are passed over, and a layer can be hit outside its
// superlayer unless that one masks to its bounds.
TEST(LayerGeometry, HitTestingFindsTheFrontmostVisibleLayer) {
    auto root = Layer::make();
    root->setFrame({0, 0, 300, 100});
    auto back = Layer::make();
    back->setFrame({0, 0, 200, 100});
    auto front = Layer::make();
    front->setFrame({100, 0, 200, 100});
    root->addSublayer(back);
    root->addSublayer(front);
    auto clipped = Layer::make();
    clipped->setFrame({150, 0, 100, 100});
    back->addSublayer(clipped); // reaches beyond `back` at x ≥ 200

    EXPECT_EQ(root->hitTest({50, 50}), back);
    EXPECT_EQ(root->hitTest({150, 50}), front);
    // Moves the layer behind its sibling and all that sibling contains, though the order of the
    // sublayer list stays the same.
    front->setZPosition(-1);
    EXPECT_EQ(root->hitTest({150, 50}), clipped);
    EXPECT_EQ(root->hitTest({220, 50}), clipped); // outside `back`, which does not clip
    back->setMasksToBounds(true);
    EXPECT_EQ(root->hitTest({220, 50}), front);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({220, 50}), root);
    EXPECT_EQ(root->hitTest({300, 50}), nullptr); // the maximum edge is outside
    EXPECT_EQ(root->hitTest({-1, 50}), nullptr);
}

TEST(LayerGeometry, HitTestingAMovingLayerUsesWhereItIsShown) {
    testing::ManualMediaClock clock(0);
    auto track = Layer::make();
    track->setFrame({0, 0, 300, 22});
    auto item = Layer::make();
    // Without this block the setters could start implicit animations, which would move the item
    // alongside the scroll under test.
    Transaction::withoutActions([&] {
        item->setAnchorPoint({0, 0.5});
        item->setBounds({0, 0, 100, 22});
        item->setPosition({-100, 11}); // the model rests off screen
        track->addSublayer(item);
    });
    BasicAnimation scroll("position.x", 300.0, -100.0, 10);
    scroll.fillMode = FillMode::both;
    scroll.removedOnCompletion = false;
    item->addAnimation(scroll, "scroll");

    clock.setNow(5); // left edge at 100
    const double now = clock.now();
    EXPECT_EQ(track->hitTest({150, 11}, now), item);
    EXPECT_EQ(track->hitTest({99, 11}, now), track);
    EXPECT_EQ(track->hitTest({200, 11}, now), track); // right edge is outside
    // With no time given, the item counts as resting at −100 to 0. The track does not clip, so the
    // hit succeeds outside its bounds.
    EXPECT_EQ(track->hitTest({-50, 11}), item);       // the model geometry
    EXPECT_EQ(item->presentation(now).frame(), Rect(100, 0, 100, 22));
    // Converting by the presented geometry.
    EXPECT_EQ(item->convertPoint({150, 11}, track.get(), now), (Point{50, 11}));
    clock.setNow(7.5); // left edge at 0
    EXPECT_EQ(track->hitTest({150, 11}, clock.now()), track);
    EXPECT_EQ(track->hitTest({50, 11}, clock.now()), item);
}

TEST(LayerTree, LayersMoveBetweenParentsAndRefuseCycles) {
    auto a = Layer::make();
    auto b = Layer::make();
    auto child = Layer::make();
    a->addSublayer(child);
    b->addSublayer(child);
    EXPECT_TRUE(a->sublayers().empty());
    EXPECT_EQ(child->superlayer(), b.get());
    EXPECT_THROW(child->addSublayer(b), std::invalid_argument);
    EXPECT_THROW(child->addSublayer(child), std::invalid_argument);
    EXPECT_EQ(child->superlayer(), b.get());

    auto c = Layer::make();
    b->insertSublayer(c, 0);
    EXPECT_EQ(b->sublayers().front(), c);
    // An index past the end appends instead of failing.
    b->insertSublayer(a, 99);
    EXPECT_EQ(b->sublayers().back(), a);

    std::weak_ptr<Layer> weak = child;
    child.reset();
    ASSERT_FALSE(weak.expired()); // the superlayer owns it
    // The temporary from lock() keeps the layer alive while it is being removed. It goes at the
    // end of this statement, and as the superlayer held the only other reference, the layer is
    // destroyed with it.
    weak.lock()->removeFromSuperlayer();
    EXPECT_TRUE(weak.expired());

    b->removeAllSublayers();
    EXPECT_EQ(a->superlayer(), nullptr);

    auto mask = ShapeLayer::make();
    b->addSublayer(mask);
    a->setMask(mask);
    EXPECT_EQ(mask->superlayer(), nullptr); // a mask is not a sublayer
    EXPECT_EQ(mask->maskOwner(), a.get());
    EXPECT_THROW(mask->setMask(a), std::invalid_argument);
    a->setMask(nullptr);
    EXPECT_EQ(mask->maskOwner(), nullptr);
}

// The grandchild joins before the child is under the root, so only the second addSublayer is
// heard. Then the opacity change counts twice, with its implicit animation, and the added
// animation and the speed once each: 1 + 2 + 1 + 1 = 5.
TEST(LayerTree, ObserverHearsOfChangesAnywhereBelow) {
    struct Counter : LayerTreeObserver {
        int count = 0;
        void layerTreeDidChange() override { ++count; }
    } counter;
    testing::ManualMediaClock clock(0);
    auto root = Layer::make();
    root->setTreeObserver(&counter);
    auto child = Layer::make();
    auto grandchild = Layer::make();
    child->addSublayer(grandchild);
    root->addSublayer(child);
    EXPECT_EQ(counter.count, 1);
    grandchild->setOpacity(0.5);
    grandchild->addAnimation(BasicAnimation("opacity", 0.0, 1.0, 1), "fade");
    child->setSpeed(2);
    EXPECT_EQ(counter.count, 5); // the implicit animation is one of them
    grandchild->setOpacity(0.5); // unchanged
    EXPECT_EQ(counter.count, 5);
    child->removeFromSuperlayer();
    EXPECT_EQ(counter.count, 6);
    grandchild->setOpacity(0.1);
    EXPECT_EQ(counter.count, 6);
}

// Edges are scaled to pixels, rounded and scaled back, and the size is what lies between them. At
// scale 2, −0.25 becomes −0.5 pixels and rounds to −1, while the right edge, 0.25, rounds to 1, so
// the width grows from 0.5 to 1. A scale that is not positive leaves the rectangle as it was.
TEST(Rect, PixelAlignmentRoundsEachEdgeHalvesAwayFromZero) {
    struct Row {
        const char* name;
        Rect rect;
        double scale;
        Rect aligned;
    };
    const Row rows[] = {
        {"quarter point to the half above", Rect(755.25, 10, 100, 20), 2, Rect(755.5, 10, 100, 20)},
        {"size follows the rounded edges", Rect(0.2, 0.2, 1.2, 1.6), 1, Rect(0, 0, 1, 2)},
        {"negative halves away from zero", Rect(-0.25, -1.25, 0.5, 1), 2, Rect(-0.5, -1.5, 1, 1)},
        {"negative size normalised", Rect(10, 10, -4.3, 2), 1, Rect(6, 10, 4, 2)},
        {"three pixels a point", Rect(0.2, 0, 10, 10), 3, Rect(1.0 / 3, 0, 10, 10)},
        {"no scale", Rect(755.25, 10.3, 1, 1), 0, Rect(755.25, 10.3, 1, 1)},
        {"negative scale", Rect(755.25, 10.3, 1, 1), -2, Rect(755.25, 10.3, 1, 1)},
        {"scale not a number", Rect(755.25, 10.3, 1, 1), std::nan(""), Rect(755.25, 10.3, 1, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rect.pixelAligned(row.scale), row.aligned);
    }
}

TEST(Path, OutlinesContainPointsAndTheirBounds) {
    const Path circle = Path::ellipse({0, 0, 6, 6});
    EXPECT_TRUE(circle.contains({3, 3}));
    EXPECT_TRUE(circle.contains({0.2, 3}));
    EXPECT_FALSE(circle.contains({0.3, 0.3}));
    const Rect box = circle.boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-9);
    EXPECT_NEAR(box.maxY(), 6, 1e-9);

    // A rounded corner made with tangent arcs keeps its corner point outside.
    Path rounded;
    rounded.moveTo({0, 10});
    // Adds a line to the first tangent point and then the curve, which is why elements 1 and 2 are
    // read below. At a right angle the tangent points lie one radius from the corner, at (0, 4)
    // and (4, 0).
    rounded.addArcToPoint({0, 0}, {10, 0}, 4);
    rounded.addArcToPoint({10, 0}, {10, 10}, 0); // a sharp corner
    rounded.lineTo({10, 10});
    rounded.close();
    EXPECT_FALSE(rounded.contains({0.3, 0.3}));
    EXPECT_TRUE(rounded.contains({2, 2}));
    EXPECT_TRUE(rounded.contains({9.9, 0.1}));
    EXPECT_EQ(rounded.elements()[1].kind, Path::ElementKind::lineTo);
    const Point tangent1 = rounded.elements()[1].points.front();
    const Point tangent2 = rounded.elements()[2].points.back();
    EXPECT_NEAR(tangent1.x, 0, 1e-12);
    EXPECT_NEAR(tangent1.y, 4, 1e-12);
    EXPECT_NEAR(tangent2.x, 4, 1e-12);
    EXPECT_NEAR(tangent2.y, 0, 1e-12);

    // Winding rules differ for a shape inside another drawn the same way round.
    Path nested = Path::rect({0, 0, 10, 10});
    nested.addRect({2, 2, 6, 6});
    EXPECT_TRUE(nested.contains({5, 5}, Path::FillRule::nonZero));
    EXPECT_FALSE(nested.contains({5, 5}, Path::FillRule::evenOdd));

    // Outlines of one structure blend point by point.
    const Path wide = Path::rect({0, 0, 20, 10});
    EXPECT_EQ(Path::interpolate(Path::rect({0, 0, 10, 10}), wide, 0.5), Path::rect({0, 0, 15, 10}));
    // An ellipse and a rectangle have different structures and cannot be blended, so the first
    // outline holds until the fraction reaches 1.
    EXPECT_EQ(Path::interpolate(circle, wide, 0.99), circle);
    EXPECT_EQ(Path::interpolate(circle, wide, 1), wide);
}

} // namespace
} // namespace corvane
