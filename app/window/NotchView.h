#pragma once

#include "engine/async/TimerService.h"
#include "platform/layers/Color.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Path.h"
#include "platform/layers/ShapeLayer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// The content of the notch window: the black outline that grows out of the
// notch, the layers of the tickers, the takeover and the list inside it, a black
// cover over the notch itself, and the window's pointer, click, right-click and
// wheel events turned into callbacks. It knows nothing of items or settings: the
// controller hands it layers, outlines and callbacks.
//
// Coordinates are the view's own, origin at the bottom left, y up; outlines come
// in and points go out in them. The window adapter converts its events into
// them before it calls the event handlers below.
//
// Layer tree of `layer()`, back to front: the outline (`shapeLayer`), the
// content (`contentLayer`, holding the handed-in layers in their order, later
// ones above earlier ones) and the cover (`coverLayer`). While the outline
// morphs, `maskLayer` masks the content so that nothing shows outside the
// outline of the moment.
//
// Main thread only. `timers` must outlive the view; a morph's clean-up ends with
// the view.
class NotchView {
public:
    // A right-button press as the context menu needs it.
    struct MouseEvent {
        // In view coordinates.
        Point location;
        // On the desktop, in screen space (origin at the bottom left of the
        // primary screen, y up).
        Point screenLocation;

        bool operator==(const MouseEvent&) const = default;
    };

    // The fill of the outline, the cover and the mask.
    static constexpr Color shapeColor = Color::black();
    // The mask stays this long after a morph has played.
    static constexpr double morphCleanupDelay = 0.05;
    // Points per line of a wheel that reports lines.
    static constexpr double pointsPerLine = 12;
    // The shape layers' contents scale while the view has no window.
    static constexpr double scaleWithoutWindow = 2;
    // The animation key of an outline morph, on the outline and on the mask.
    static constexpr const char* morphKey = "morph";

    // Builds the layer tree around `tickerLayers` (stacked in the order given),
    // with implicit animations disabled. The frame is empty until layout().
    NotchView(std::vector<LayerPtr> tickerLayers, TimerService& timers);
    ~NotchView();
    NotchView(const NotchView&) = delete;
    NotchView& operator=(const NotchView&) = delete;

    // The region that takes clicks, right-clicks and wheel events; none: the
    // view takes none of them. Pointer moves arrive regardless.
    std::optional<Path> interactivePath;

    // Called when the pointer moves over the view or leaves it.
    std::function<void()> onPointerMoved;
    // Called with the point of a left-button release inside the interactive region.
    std::function<void(Point)> onClick;
    // Called with the point and the event of a right-button press.
    std::function<void(Point, const MouseEvent&)> onRightClick;
    // Called with a vertical scroll amount in points, positive toward the end of
    // a list.
    std::function<void(double)> onScroll;

    // The view's own layer, the root the window paints.
    const LayerPtr& layer() const { return m_layer; }
    const ShapeLayerPtr& shapeLayer() const { return m_shapeLayer; }
    const LayerPtr& contentLayer() const { return m_contentLayer; }
    const ShapeLayerPtr& coverLayer() const { return m_coverLayer; }
    const ShapeLayerPtr& maskLayer() const { return m_maskLayer; }
    // Counts outline changes; a morph's clean-up acts only if no later one came.
    uint64_t morphCount() const { return m_morphCount; }

    // The view's bounds: origin (0, 0) and the window's size.
    Rect bounds() const { return m_layer->bounds(); }
    // Sizes the view to `size` and lays its layers out: the outline, content,
    // cover and mask layers take the view's bounds, and every layer in the
    // content takes the content's bounds. Without implicit animations.
    void layout(Size size);
    // The window's device pixels per point, none while the view has no window:
    // becomes the contents scale of the shape layers (scaleWithoutWindow for none).
    void backingPropertiesChanged(std::optional<double> scale);

    // Whether a click, right-click or wheel event at `point` is the view's:
    // only inside the interactive region (non-zero winding rule).
    bool hitTest(Point point) const;

    // Events, in view coordinates. The window adapter delivers presses,
    // releases and wheel events only where hitTest() says so; pointer moves
    // wherever the window sees them.
    void mouseMoved();
    void mouseExited();
    void mouseUp(Point point);
    void rightMouseDown(const MouseEvent& event);
    // `deltaY` as the platform reports it: positive when the content should
    // move down (towards the start of a list); `precise` deltas are points
    // (trackpads), others lines (wheels).
    void scrollWheel(double deltaY, bool precise);

    // Sets the outline at once: ends a running morph (its clean-up will do
    // nothing), sets the outline's path and takes the mask off the content.
    void showShape(const Path& path);
    // Plays `paths` one after another, evenly spaced over `duration` seconds,
    // each held without blending; the outline ends on the last one and the
    // content is clipped to the outline of each moment until `duration` plus
    // morphCleanupDelay has passed. An empty list changes nothing.
    void animateShape(const std::vector<Path>& paths, double duration);
    // Sets the cover over the notch, without implicit animation.
    void setCover(const Path& path);
    // Adds `layer` above the content's other layers, at the content's bounds
    // (and at them after every layout), without implicit animation. The
    // subview takes away its own events (the welcome card's host does); it
    // leaves by removing its layer from its superlayer.
    void addSubview(const LayerPtr& layer);

private:
    TimerService& m_timers;
    LayerPtr m_layer;
    ShapeLayerPtr m_shapeLayer;
    LayerPtr m_contentLayer;
    ShapeLayerPtr m_coverLayer;
    ShapeLayerPtr m_maskLayer;
    uint64_t m_morphCount = 0;
    // The latest morph's clean-up; a new morph replaces it.
    TimerService::TimerPtr m_cleanup;
};

} // namespace corvane
