/*
 * Keeps a tree of layers and works out what each presents at a media time by applying its
 * animations to a copy of its model values. Changes to values, tree, timing and animations end in
 * didChange, which stamps revisions and notifies observers up to the root. Animatable properties
 * go through setAnimatable, which may add an animation from the presented value to the new one.
 * Ownership runs downward through shared pointers while the links upward are raw, so tree edits
 * have to keep both sides in step. Times and points are converted by following the upward links.
 */
#include "platform/layers/Layer.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace corvane {

namespace {

// Numbers start at 1 and rise with each animation added. The plain static counter relies on layers
// being used on the main thread only.
uint64_t nextAnimationSequence() {
    static uint64_t sequence = 0;
    return ++sequence;
}

// One counter for all layers, so that a revision never repeats, not even for a
// new layer that happens to live where an old one did.
uint64_t nextRevision() {
    static uint64_t revision = 0;
    return ++revision;
}

} // namespace

// The constructor is protected, so std::make_shared could not call it.
LayerPtr Layer::make() {
    return LayerPtr(new Layer(LayerKind::plain));
}

Layer::Layer(LayerKind kind) {
    m_model.kind = kind;
}

// Others may still hold the sublayers or the mask, so their raw links to this layer are cleared
// first. The animation records point at this layer too, so they are untracked before it goes.
Layer::~Layer() {
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
    if (m_mask)
        m_mask->m_maskOwner = nullptr;
    const double now = currentMediaTime();
    for (auto& entry : m_animations)
        AnimationTimeline::shared().untrack(*entry.record, now);
}

// MARK: - Properties

bool Layer::implicitAnimationAllowed(std::string_view keyPath) const {
    // A mask has an owner but no superlayer, so its changes take effect without an implicit
    // animation.
    return m_superlayer && !Transaction::actionsDisabled() && !hasNullAction(keyPath);
}

void Layer::setAnimatable(std::string_view keyPath, const LayerValue& value) {
    const auto old = m_model.value(keyPath);
    // Setting the value the model already has leaves a running animation and the revision alone.
    if (old && *old == value)
        return;
    std::optional<LayerValue> from;
    // Read before the model changes, because the presentation starts from a copy of the model.
    // Taking the presented value also avoids a jump: if the opacity is on its way from 0 to 1 and
    // shows 0.5, a new change starts from 0.5.
    if (implicitAnimationAllowed(keyPath))
        from = presentation().value(keyPath);
    // Throws before an animation is added or a revision stamped, so a refused value leaves the
    // layer as it was.
    if (!m_model.setValue(keyPath, value))
        throw std::invalid_argument("no property \"" + std::string(keyPath) +
                                    "\" of that type on this layer");
    if (from) {
        // The model already holds the end value, so the layer keeps showing it once the animation
        // is gone. The property name serves as key, so a second change replaces the first one's
        // animation.
        BasicAnimation animation(std::string(keyPath), from, value, Transaction::animationDuration());
        animation.timingFunction = Transaction::animationTimingFunction();
        addAnimation(animation, std::string(keyPath));
    }
    didChange();
}

void Layer::setBounds(const Rect& bounds) {
    setAnimatable("bounds", bounds);
}
void Layer::setPosition(Point position) {
    setAnimatable("position", position);
}
void Layer::setAnchorPoint(Point anchorPoint) {
    setAnimatable("anchorPoint", anchorPoint);
}
void Layer::setZPosition(double z) {
    setAnimatable("zPosition", z);
}
void Layer::setTransform(const Transform& transform) {
    setAnimatable("transform", transform);
}
void Layer::setOpacity(double opacity) {
    setAnimatable("opacity", opacity);
}
void Layer::setCornerRadius(double radius) {
    setAnimatable("cornerRadius", radius);
}

// For a frame with minX 10 and width 200, an x scale of 2 and an anchor x of 0.5, the bounds
// become 100 wide and the position x is 10 + 0.5 × 200 = 110. A scale of 0 cannot be undone, so
// the frame's size is then used as it is. Both parts go through animatable setters and may
// animate.
void Layer::setFrame(const Rect& frame) {
    const Rect r = frame.standardized();
    const Transform& t = m_model.transform;
    // The bounds keep their origin; their size undoes the transform's scale.
    const double width = t.scaleX != 0 ? r.width() / std::abs(t.scaleX) : r.width();
    const double height = t.scaleY != 0 ? r.height() / std::abs(t.scaleY) : r.height();
    setBounds({m_model.bounds.origin, Size{width, height}});
    setPosition(
        {r.minX() + m_model.anchorPoint.x * r.width(), r.minY() + m_model.anchorPoint.y * r.height()});
}

void Layer::setGeometryFlipped(bool flipped) {
    if (m_model.geometryFlipped != flipped) {
        m_model.geometryFlipped = flipped;
        didChange();
    }
}

void Layer::setHidden(bool hidden) {
    if (m_model.hidden != hidden) {
        m_model.hidden = hidden;
        didChange();
    }
}

void Layer::setMasksToBounds(bool masks) {
    if (m_model.masksToBounds != masks) {
        m_model.masksToBounds = masks;
        didChange();
    }
}

void Layer::setBackgroundColor(std::optional<Color> color) {
    if (color == m_model.backgroundColor)
        return;
    if (!color || !m_model.backgroundColor) {
        // To or from no colour: nothing to blend, the change shows at once.
        m_model.backgroundColor = color;
        didChange();
        return;
    }
    setAnimatable("backgroundColor", *color);
}

void Layer::setContents(ImagePtr image) {
    // Compares pointers, not pixels: another image with equal pixels still counts as a change.
    if (m_model.contents != image) {
        m_model.contents = std::move(image);
        didChange();
    }
}

void Layer::setContentsScale(double scale) {
    // A scale of zero, below zero or NaN is ignored and the old one stays.
    if (m_model.contentsScale != scale && scale > 0) {
        m_model.contentsScale = scale;
        didChange();
    }
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    if (m_model.contentsGravity != gravity) {
        m_model.contentsGravity = gravity;
        didChange();
    }
}

void Layer::setOpaque(bool opaque) {
    if (m_model.opaque != opaque) {
        m_model.opaque = opaque;
        didChange();
    }
}

// Affects later changes only; animations already added keep running, and no revision is stamped.
void Layer::setNullActions(std::set<std::string, std::less<>> keys) {
    m_nullActions = std::move(keys);
}

// One number is used for the whole walk. Only this layer's own revision moves, while its ancestors
// get a new subtree revision, so a painter can tell where the change was. The walk passes from a
// mask to its owner, so a change inside a mask also reaches the masked layer.
void Layer::didChange() {
    const uint64_t revision = nextRevision();
    m_revision = revision;
    for (Layer* layer = this; layer; layer = layer->parent()) {
        layer->m_subtreeRevision = revision;
        if (layer->m_observer)
            layer->m_observer->layerTreeDidChange();
    }
}

// MARK: - Tree

bool Layer::isAncestorOrSelf(const Layer* layer) const {
    // Searches upward from this layer. insertSublayer and setMask use it to refuse a layer that
    // already sits above this one, which would close a cycle and make the walks to the root
    // endless.
    for (const Layer* l = this; l; l = l->parent())
        if (l == layer)
            return true;
    return false;
}

// The caller must hold a reference to this layer: erasing it from its siblings can drop the last
// other one, and m_maskOwner is still read after that. A layer is a sublayer or a mask, not both,
// since each way of attaching it detaches it first.
void Layer::detach() {
    if (m_superlayer) {
        Layer* old = m_superlayer;
        auto& siblings = old->m_sublayers;
        const auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& l) { return l.get() == this; });
        m_superlayer = nullptr;
        if (it != siblings.end())
            siblings.erase(it);
        old->didChange();
    }
    if (m_maskOwner) {
        Layer* owner = m_maskOwner;
        m_maskOwner = nullptr;
        owner->m_mask.reset();
        owner->didChange();
    }
}

void Layer::insertSublayer(const LayerPtr& layer, size_t index) {
    if (!layer)
        throw std::invalid_argument("a null sublayer");
    // Checked before detaching, so a refused layer stays where it was.
    if (isAncestorOrSelf(layer.get()))
        throw std::invalid_argument("a layer cannot become a sublayer of itself or of its own sublayers");
    const LayerPtr keep = layer; // detaching may drop the last other reference
    keep->detach();
    // Clamped after detaching, because the layer may have come from this same list. Adding one of
    // three sublayers again asks for index 3, but only two are left by now, so it goes in at 2, on
    // top.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_superlayer = this;
    didChange();
    AnimationTimeline::shared().timingChanged();
}

void Layer::addSublayer(const LayerPtr& layer) {
    insertSublayer(layer, m_sublayers.size());
}

void Layer::removeFromSuperlayer() {
    // A layer that serves as a mask has no superlayer and stays in place; setMask on its owner
    // removes it.
    if (!m_superlayer)
        return;
    const LayerPtr keep = shared_from_this();
    detach();
    AnimationTimeline::shared().timingChanged();
}

void Layer::removeAllSublayers() {
    if (m_sublayers.empty())
        return;
    // The old list lives until the function returns, so layers owned by nobody else are destroyed
    // only after the tree is consistent and the observers have been told.
    auto removed = std::move(m_sublayers);
    m_sublayers.clear();
    for (auto& layer : removed)
        layer->m_superlayer = nullptr;
    didChange();
}

void Layer::setMask(LayerPtr mask) {
    if (mask == m_mask)
        return;
    if (mask && isAncestorOrSelf(mask.get()))
        throw std::invalid_argument("a layer cannot be masked by itself or by one of its superlayers");
    // The old mask may outlive this call in other hands, so it must not keep pointing here.
    if (m_mask)
        m_mask->m_maskOwner = nullptr;
    m_mask.reset();
    if (mask) {
        // The new mask may be a sublayer or the mask of another layer. The parameter holds a
        // reference that keeps it alive while it is taken from there.
        mask->detach();
        mask->m_maskOwner = this;
    }
    m_mask = std::move(mask);
    didChange();
}

std::vector<Layer*> Layer::sublayersInPaintOrder() const {
    std::vector<Layer*> order;
    order.reserve(m_sublayers.size());
    for (const auto& layer : m_sublayers)
        order.push_back(layer.get());
    // The sort must be stable so that equal z positions keep the order of the list: A, B, C at z
    // 0, 1, 0 are painted as A, C, B.
    std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) {
        return a->m_model.zPosition < b->m_model.zPosition;
    });
    return order;
}

// MARK: - Timing

void Layer::setBeginTime(double time) {
    if (m_beginTime != time) {
        m_beginTime = time;
        didChange();
        // Animations run in local time, so a shift of it changes when those of this layer and the
        // layers below it start and end.
        AnimationTimeline::shared().timingChanged();
    }
}

void Layer::setTimeOffset(double offset) {
    if (m_timeOffset != offset) {
        m_timeOffset = offset;
        didChange();
        AnimationTimeline::shared().timingChanged();
    }
}

void Layer::setSpeed(float speed) {
    if (m_speed != speed) {
        m_speed = speed;
        didChange();
        AnimationTimeline::shared().timingChanged();
    }
}

// Works from the root down by recursion. With a parent time of 10, begin time 4, speed 2 and
// offset 1, the local time is (10 − 4) × 2 + 1 = 13.
double Layer::localTime(double mediaTime) const {
    const Layer* p = parent();
    const double parentTime = p ? p->localTime(mediaTime) : mediaTime;
    return (parentTime - m_beginTime) * static_cast<double>(m_speed) + m_timeOffset;
}

// Undoes localTime one layer at a time from this one up: 13 with the same values gives (13 − 1) /
// 2 + 4 = 10. A speed of 0 would divide by zero and has no single answer.
std::optional<double> Layer::mediaTime(double localTime) const {
    double time = localTime;
    for (const Layer* layer = this; layer; layer = layer->parent()) {
        if (layer->m_speed == 0)
            return std::nullopt;
        time = (time - layer->m_timeOffset) / static_cast<double>(layer->m_speed) + layer->m_beginTime;
    }
    return time;
}

double Layer::convertTime(double time, const Layer* from) const {
    if (!from)
        return localTime(time);
    const auto media = from->mediaTime(time);
    // A frozen layer's time maps to every media time; any of them gives the
    // same answer for layers frozen with it, so take the current one.
    return localTime(media.value_or(currentMediaTime()));
}

// MARK: - Animations

void Layer::addAnimation(const Animation& animation, const std::string& key) {
    // Validation comes first because it may throw; the animation now under this key is then still
    // there.
    animation.validate(kind());
    // The layer keeps its own copy, so the begin time set below does not show in the caller's
    // object, and later edits to that object have no effect here.
    std::shared_ptr<Animation> copy = animation.clone();
    const double now = currentMediaTime();
    if (copy->beginTime == 0)
        copy->beginTime = localTime(now);
    if (!key.empty())
        removeAnimation(key);
    auto record = std::make_shared<AnimationRecord>();
    record->sequence = nextAnimationSequence();
    record->animation = std::move(copy);
    record->layer = this;
    record->transactions = Transaction::openRecords();
    m_animations.push_back({key, record});
    AnimationTimeline::shared().track(record);
    didChange();
}

void Layer::removeAnimation(std::string_view key) {
    const auto it = std::find_if(m_animations.begin(), m_animations.end(),
                                 [&](const auto& entry) { return entry.key == key; });
    if (it == m_animations.end())
        return;
    // Holds the record past the erase, which destroys the entry's pointer to it. The layer no
    // longer lists the animation when the timeline is told.
    auto record = it->record;
    m_animations.erase(it);
    AnimationTimeline::shared().untrack(*record, currentMediaTime());
    didChange();
}

void Layer::removeAllAnimations() {
    if (m_animations.empty())
        return;
    auto removed = std::move(m_animations);
    m_animations.clear();
    const double now = currentMediaTime();
    for (auto& entry : removed)
        AnimationTimeline::shared().untrack(*entry.record, now);
    didChange();
}

// An animation that is not removed on completion stays in the list and goes on being applied.
void Layer::animationFinished(const AnimationRecord& record) {
    if (!record.animation->removedOnCompletion)
        return;
    // Matches the record itself rather than its key, so a newer animation under the same key
    // survives. Nothing is removed, and no change reported, when the entry has already gone.
    const auto removed =
        std::erase_if(m_animations, [&](const auto& entry) { return entry.record.get() == &record; });
    if (removed > 0)
        didChange();
}

const Animation* Layer::animation(std::string_view key) const {
    for (const auto& entry : m_animations)
        if (!entry.key.empty() && entry.key == key)
            return entry.record->animation.get();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_animations)
        if (!entry.key.empty())
            keys.push_back(entry.key);
    return keys;
}

// Each animation works on the state left by those before it, so for the same property one added
// later builds on or replaces the earlier result.
void Layer::applyAnimations(LayerState& state, double localTime) const {
    for (const auto& entry : m_animations)
        entry.record->animation->apply(state, localTime);
}

LayerState Layer::presentation(double mediaTime) const {
    LayerState state = m_model;
    if (!m_animations.empty())
        applyAnimations(state, localTime(mediaTime));
    return state;
}

LayerState Layer::presentation() const {
    return presentation(currentMediaTime());
}

// Avoids copying the state of a layer without animations. The result refers either to the model or
// to `scratch`, so `scratch` must outlive it and must not be reused while it is read.
const LayerState& Layer::stateAt(std::optional<double> mediaTime, LayerState& scratch) const {
    if (!mediaTime || m_animations.empty())
        return m_model;
    scratch = presentation(*mediaTime);
    return scratch;
}

// MARK: - Geometry

AxisTransform Layer::transformToRoot(std::optional<double> mediaTime) const {
    AxisTransform map;
    // Two buffers are needed because a layer's state and its parent's are in use at the same time.
    LayerState scratch;
    LayerState parentScratch;
    for (const Layer* layer = this; layer; layer = layer->parent()) {
        const Layer* p = layer->parent();
        const LayerState& state = layer->stateAt(mediaTime, scratch);
        const LayerState* parentState = p ? &p->stateAt(mediaTime, parentScratch) : nullptr;
        // Each step is applied after the map gathered so far, so a point passes through the
        // innermost layer first and the root last.
        map = state.toSuperlayer(parentState).after(map);
    }
    return map;
}

// Goes through the root space, so the two layers need not be related, but the result means
// something only if their roots share that space.
Point Layer::convertPoint(Point point, const Layer* from, std::optional<double> mediaTime) const {
    const Point inRoot = from ? from->transformToRoot(mediaTime).apply(point) : point;
    return transformToRoot(mediaTime).inverted().apply(inRoot);
}

Point Layer::convertPointTo(Point point, const Layer* to, std::optional<double> mediaTime) const {
    const Point inRoot = transformToRoot(mediaTime).apply(point);
    return to ? to->transformToRoot(mediaTime).inverted().apply(inRoot) : inRoot;
}

Rect Layer::convertRect(const Rect& rect, const Layer* from, std::optional<double> mediaTime) const {
    const Rect inRoot = from ? from->transformToRoot(mediaTime).apply(rect) : rect;
    return transformToRoot(mediaTime).inverted().apply(inRoot);
}

LayerPtr Layer::hitTest(Point point, std::optional<double> mediaTime) {
    LayerState parentScratch;
    const Layer* p = parent();
    // The point is in the parent's coordinates, so the search starts with the parent's state, just
    // as the recursion passes each layer's state to its sublayers.
    return hitTestInParent(point, p ? &p->stateAt(mediaTime, parentScratch) : nullptr, mediaTime);
}

LayerPtr Layer::hitTestInParent(Point point, const LayerState* parentState, std::optional<double> mediaTime) {
    LayerState scratch;
    const LayerState& state = stateAt(mediaTime, scratch);
    if (state.hidden)
        return nullptr;
    const AxisTransform toParent = state.toSuperlayer(parentState);
    // A layer squashed to nothing covers no points and its map cannot be inverted, so its whole
    // subtree is skipped.
    if (!toParent.isInvertible())
        return nullptr;
    const Point local = toParent.inverted().apply(point);
    const bool inside = state.bounds.contains(local);
    // Without masking the search goes on, since sublayers may reach outside these bounds and still
    // be hit.
    if (state.masksToBounds && !inside)
        return nullptr;
    const auto order = sublayersInPaintOrder();
    // Reverse painting order tries the front sublayer first, and a hit in a sublayer wins over
    // this layer.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto hit = (*it)->hitTestInParent(local, &state, mediaTime))
            return hit;
    return inside ? shared_from_this() : nullptr;
}

} // namespace corvane
