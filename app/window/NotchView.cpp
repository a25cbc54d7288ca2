/*
 * Keeps a small layer tree in step with the outline it is handed, and passes pointer events on to
 * whichever callbacks are set. An outline change either takes effect at once or plays as a morph,
 * during which the same animation runs on the outline and on a mask over the content. Both ways
 * raise one counter, by which a delayed clean-up tells whether its morph is still the latest.
 * Layer changes run inside transactions without actions, so the morph is the only movement added
 * here.
 */
#include "app/window/NotchView.h"

#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

#include <utility>

namespace corvane {

namespace {

// The outline layers change only through the view's own calls, never by an
// implicit animation.
const std::set<std::string, std::less<>> stillKeys{"path", "position", "bounds"};

ShapeLayerPtr makeShape() {
    ShapeLayerPtr shape = ShapeLayer::make();
    shape->setFillColor(NotchView::shapeColor);
    shape->setNullActions(stillKeys);
    shape->setContentsScale(NotchView::scaleWithoutWindow);
    shape->setAnchorPoint({0, 0});
    return shape;
}

LayerPtr makePlain() {
    LayerPtr layer = Layer::make();
    layer->setAnchorPoint({0, 0});
    return layer;
}

void place(Layer& layer, const Rect& frame) {
    layer.setAnchorPoint({0, 0});
    layer.setPosition(frame.origin);
    layer.setBounds({0, 0, frame.width(), frame.height()});
}

} // namespace

NotchView::NotchView(std::vector<LayerPtr> tickerLayers, TimerService& timers)
    : m_timers(timers)
    , m_layer(makePlain())
    , m_shapeLayer(makeShape())
    , m_contentLayer(makePlain())
    , m_coverLayer(makeShape())
    , m_maskLayer(makeShape()) {
    // The mask layer stays out of the tree: it is attached only as the content's mask while a
    // morph plays.
    Transaction::withoutActions([&] {
        m_layer->addSublayer(m_shapeLayer);
        m_layer->addSublayer(m_contentLayer);
        m_layer->addSublayer(m_coverLayer);
        for (const LayerPtr& layer : tickerLayers)
            m_contentLayer->addSublayer(layer);
    });
}

NotchView::~NotchView() = default;

void NotchView::layout(Size size) {
    const Rect bounds(0, 0, size.width, size.height);
    Transaction::withoutActions([&] {
        place(*m_layer, bounds);
        place(*m_shapeLayer, bounds);
        place(*m_contentLayer, bounds);
        place(*m_coverLayer, bounds);
        place(*m_maskLayer, bounds);
        for (const LayerPtr& layer : m_contentLayer->sublayers())
            layer->setFrame(bounds);
    });
}

void NotchView::backingPropertiesChanged(std::optional<double> scale) {
    const double contentsScale = scale.value_or(scaleWithoutWindow);
    Transaction::withoutActions([&] {
        m_shapeLayer->setContentsScale(contentsScale);
        m_coverLayer->setContentsScale(contentsScale);
        m_maskLayer->setContentsScale(contentsScale);
    });
}

bool NotchView::hitTest(Point point) const {
    return interactivePath && interactivePath->contains(point, Path::FillRule::nonZero);
}

void NotchView::mouseMoved() {
    if (onPointerMoved)
        onPointerMoved();
}

// Leaving uses the same callback as moving; it carries no point, so the receiver cannot tell the
// two apart from the call.
void NotchView::mouseExited() {
    if (onPointerMoved)
        onPointerMoved();
}

void NotchView::mouseUp(Point point) {
    // A release outside the region does nothing, even after a press inside it.
    if (hitTest(point) && onClick)
        onClick(point);
}

// Unlike a left release, this is not checked against the interactive region here; the caller must
// have done so.
void NotchView::rightMouseDown(const MouseEvent& event) {
    if (onRightClick)
        onRightClick(event.location, event);
}

// A wheel delta of -2 lines becomes 24 points toward the end, a precise delta of -30 becomes 30,
// and zero is dropped.
void NotchView::scrollWheel(double deltaY, bool precise) {
    if (deltaY == 0)
        return;
    // The platform asks to move the content up with a negative delta: that is a
    // step toward the end of the list.
    if (onScroll)
        onScroll(-deltaY * (precise ? 1 : pointsPerLine));
}

// Raising the count disarms a clean-up still pending from an earlier morph, whose timer is left
// running. The animation has to go too, or it would keep covering the path set here.
void NotchView::showShape(const Path& path) {
    ++m_morphCount;
    Transaction::withoutActions([&] {
        m_shapeLayer->removeAnimation(morphKey);
        m_shapeLayer->setPath(path);
        m_contentLayer->setMask(nullptr);
    });
}

void NotchView::animateShape(const std::vector<Path>& paths, double duration) {
    if (paths.empty())
        return;
    const uint64_t token = ++m_morphCount;
    Transaction::withoutActions([&] {
        // The final path is stored before the animation starts, so the layers already rest on it
        // when the animation ends and do not jump back to the old outline.
        m_shapeLayer->setPath(paths.back());
        m_maskLayer->setPath(paths.back());
        m_maskLayer->setFrame(m_contentLayer->bounds());
        m_contentLayer->setMask(m_maskLayer);
    });
    KeyframeAnimation morph;
    morph.keyPath = "path";
    morph.calculationMode = KeyframeAnimation::CalculationMode::discrete;
    morph.duration = duration;
    morph.values.assign(paths.begin(), paths.end());
    m_shapeLayer->addAnimation(morph, morphKey);
    m_maskLayer->addAnimation(morph, morphKey);
    m_cleanup = m_timers.oneShot(duration + morphCleanupDelay, 0, [this, token] {
        // A different count means the outline changed after this timer was set; removing the mask
        // then could uncover the content in the middle of a newer morph.
        if (m_morphCount != token)
            return;
        Transaction::withoutActions([&] { m_contentLayer->setMask(nullptr); });
    });
}

// The cover lies outside the masked content and leaves the count alone, so it can change during a
// morph without disturbing it.
void NotchView::setCover(const Path& path) {
    Transaction::withoutActions([&] { m_coverLayer->setPath(path); });
}

void NotchView::addSubview(const LayerPtr& layer) {
    Transaction::withoutActions([&] {
        m_contentLayer->addSublayer(layer);
        // The mask sits on the content layer as a whole, so a layer added during a morph is
        // clipped like the rest.
        layer->setFrame(m_contentLayer->bounds());
    });
}

} // namespace corvane
