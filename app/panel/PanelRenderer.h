#pragma once

#include "platform/layers/Layer.h"

namespace corvane {

// The list drawn under the notch while the panel is open, in its own layer.
// This build holds the layer, shows or hides it and lays out no rows yet: its
// plan is empty, so an open panel is as small as the notch row. Main thread only.
class PanelRenderer {
public:
    // How long showing or hiding the list takes when animated, in seconds.
    static constexpr double visibilityDuration = 0.18;

    PanelRenderer();
    PanelRenderer(const PanelRenderer&) = delete;
    PanelRenderer& operator=(const PanelRenderer&) = delete;

    // The container the window hosts; transparent until shown.
    const LayerPtr& layer() const { return m_layer; }
    // The size of the laid-out list in points.
    Size planSize() const { return m_planSize; }

    // Fades the list in or out, or sets it at once; nothing when it already has
    // that opacity.
    void setVisible(bool visible, bool animated);
    // Scrolls the list by `amount` points, positive toward its end.
    void scroll(double amount);
    // The pointer is at `point` (window coordinates) while the panel is open.
    void pointerMoved(Point point);

private:
    LayerPtr m_layer;
    Size m_planSize;
};

} // namespace corvane
