#pragma once

#include "platform/layers/Animation.h"
#include "platform/layers/AnimationTimeline.h"
#include "platform/layers/LayerState.h"
#include "platform/layers/LayerTreeObserver.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class Layer;
using LayerPtr = std::shared_ptr<Layer>;

// A retained layer: a rectangle with a background, a contents image, sublayers,
// an optional mask and animations, painted by the compositor. Coordinates are
// y-up points. A layer holds its model values; what it presents at a media time
// is its model with its animations applied (`presentation`).
//
// Timing: a layer's local time follows its parent's (the superlayer's; a mask's
// owner; the media clock for a root) as (parent time − beginTime) × speed +
// timeOffset. Its animations run in its local time. Setting speed 0 freezes the
// layer, its sublayers and their animations where they stand.
//
// Implicit animation: changing an animatable property (opacity, position,
// bounds, anchor point, z position, corner radius, background colour,
// transform; on shape layers the path, colours and line width; on gradient
// layers the start and end points) of a layer that has a superlayer animates
// the change over the transaction's duration, under the property's name as key,
// unless the transaction disables actions or the layer has a null action for
// that key. Hidden, contents, the tree and the timing never animate implicitly.
//
// Layers are shared (`LayerPtr`); a superlayer owns its sublayers and its mask.
// Main thread only. Errors: a tree that would contain a cycle and animations
// that do not fit the layer throw std::invalid_argument and change nothing.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static LayerPtr make();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    LayerKind kind() const { return m_model.kind; }

    // Model values.
    const LayerState& model() const { return m_model; }

    Rect bounds() const { return m_model.bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return m_model.position; }
    void setPosition(Point position);
    Point anchorPoint() const { return m_model.anchorPoint; }
    void setAnchorPoint(Point anchorPoint);
    double zPosition() const { return m_model.zPosition; }
    void setZPosition(double z);
    Transform transform() const { return m_model.transform; }
    void setTransform(const Transform& transform);
    // The bounds placed in the superlayer (see LayerState::frame). Setting it sets
    // the position and the bounds' size, keeping the anchor point and transform.
    Rect frame() const { return m_model.frame(); }
    void setFrame(const Rect& frame);
    bool isGeometryFlipped() const { return m_model.geometryFlipped; }
    void setGeometryFlipped(bool flipped);

    double opacity() const { return m_model.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return m_model.hidden; }
    void setHidden(bool hidden);
    bool masksToBounds() const { return m_model.masksToBounds; }
    void setMasksToBounds(bool masks);
    std::optional<Color> backgroundColor() const { return m_model.backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const { return m_model.cornerRadius; }
    void setCornerRadius(double radius);

    const ImagePtr& contents() const { return m_model.contents; }
    void setContents(ImagePtr image);
    double contentsScale() const { return m_model.contentsScale; }
    void setContentsScale(double scale);
    ContentsGravity contentsGravity() const { return m_model.contentsGravity; }
    void setContentsGravity(ContentsGravity gravity);
    bool isOpaque() const { return m_model.opaque; }
    void setOpaque(bool opaque);

    // Keys whose changes never animate implicitly on this layer.
    void setNullActions(std::set<std::string, std::less<>> keys);
    bool hasNullAction(std::string_view key) const { return m_nullActions.contains(key); }

    // The tree.
    Layer* superlayer() const { return m_superlayer; }
    const std::vector<LayerPtr>& sublayers() const { return m_sublayers; }
    // Adds `layer` on top of the sublayers, taking it from wherever it was.
    void addSublayer(const LayerPtr& layer);
    // Inserts `layer` at `index` (clamped to the count).
    void insertSublayer(const LayerPtr& layer, size_t index);
    void removeFromSuperlayer();
    void removeAllSublayers();
    const LayerPtr& mask() const { return m_mask; }
    // Shows this layer only where `mask` (placed in this layer's coordinates) is
    // opaque; nullptr removes the mask.
    void setMask(LayerPtr mask);
    // The layer whose mask this layer is, if any.
    Layer* maskOwner() const { return m_maskOwner; }

    // Timing.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double time);
    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double offset);
    float speed() const { return m_speed; }
    void setSpeed(float speed);
    // This layer's local time at a media time.
    double localTime(double mediaTime) const;
    // The media time at which this layer's local time is `localTime`; none when
    // a layer on the way to the root is frozen (speed 0).
    std::optional<double> mediaTime(double localTime) const;
    // `time` in `from`'s local time (or media time when `from` is null) as this
    // layer's local time.
    double convertTime(double time, const Layer* from) const;

    // Animations. Adding one under a key removes the one with that key (which
    // reports that it stopped unfinished); an empty key is never replaced. An
    // animation whose begin time is 0 begins at the layer's current local time.
    void addAnimation(const Animation& animation, const std::string& key);
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    // The running animation with this key, or null.
    const Animation* animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }
    // Calls `visit` with every animation of the layer, in the order they apply.
    template <class Visit>
    void forEachAnimation(Visit&& visit) const {
        for (const auto& entry : m_animations)
            visit(*entry.record->animation);
    }

    // The values presented at a media time (the current one without argument).
    LayerState presentation(double mediaTime) const;
    LayerState presentation() const;
    // Applies the animations to `state` at this layer's local time `localTime`.
    void applyAnimations(LayerState& state, double localTime) const;

    // Point conversion between layers' coordinate spaces, by the model geometry
    // or, given a media time, by the presented geometry. A null layer stands for
    // the space the root layers sit in (the window). Converting into a layer
    // squashed to a zero scale gives NaN coordinates.
    Point convertPoint(Point point, const Layer* from, std::optional<double> mediaTime = std::nullopt) const;
    Point convertPointTo(Point point, const Layer* to, std::optional<double> mediaTime = std::nullopt) const;
    Rect convertRect(const Rect& rect, const Layer* from,
                     std::optional<double> mediaTime = std::nullopt) const;
    // The map from this layer's coordinates to the root space.
    AxisTransform transformToRoot(std::optional<double> mediaTime = std::nullopt) const;

    // The deepest visible (not hidden) layer of this subtree, this one included,
    // whose bounds contain `point`, given in the superlayer's coordinates; front
    // sublayers win. Outside the bounds of a layer that masks to them nothing
    // below it is found. By the model geometry, or the presented one at a media
    // time.
    LayerPtr hitTest(Point point, std::optional<double> mediaTime = std::nullopt);

    // Sublayers in painting order: by z position, then in order of addition.
    std::vector<Layer*> sublayersInPaintOrder() const;

    void setTreeObserver(LayerTreeObserver* observer) { m_observer = observer; }
    // Changes with every change of this layer's values, sublayers, mask, timing
    // or animations, and is never the same for two layers; painters compare it to
    // tell that nothing changed.
    uint64_t revision() const { return m_revision; }
    // The same for this layer and everything below it.
    uint64_t subtreeRevision() const { return m_subtreeRevision; }

    // Called by the animation timeline when an animation of this layer has ended.
    void animationFinished(const AnimationRecord& record);

protected:
    explicit Layer(LayerKind kind);
    // Sets an animatable key path, animating the change implicitly when allowed.
    void setAnimatable(std::string_view keyPath, const LayerValue& value);
    // Tells the observers on the way to the root that something changed.
    void didChange();
    LayerState& mutableModel() { return m_model; }

private:
    struct AnimationEntry {
        std::string key;
        std::shared_ptr<AnimationRecord> record;
    };

    // The layer whose time and coordinates this one's derive from.
    Layer* parent() const { return m_superlayer ? m_superlayer : m_maskOwner; }
    bool implicitAnimationAllowed(std::string_view keyPath) const;
    bool isAncestorOrSelf(const Layer* layer) const;
    void detach();
    LayerPtr hitTestInParent(Point point, const LayerState* parentState, std::optional<double> mediaTime);
    // Model or presented values, into `scratch` only when animations apply.
    const LayerState& stateAt(std::optional<double> mediaTime, LayerState& scratch) const;

    LayerState m_model;
    Layer* m_superlayer = nullptr;
    Layer* m_maskOwner = nullptr;
    std::vector<LayerPtr> m_sublayers;
    LayerPtr m_mask;
    double m_beginTime = 0;
    double m_timeOffset = 0;
    float m_speed = 1;
    std::vector<AnimationEntry> m_animations;
    std::set<std::string, std::less<>> m_nullActions;
    LayerTreeObserver* m_observer = nullptr;
    uint64_t m_revision;
    uint64_t m_subtreeRevision;
};

} // namespace corvane
