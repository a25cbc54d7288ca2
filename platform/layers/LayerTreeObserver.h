#pragma once

namespace corvane {

// Told when anything that may change what a layer tree shows has changed: a
// property, the tree, an animation or a layer's timing. A host (the compositor)
// installs one on its root layer and schedules a frame. Main thread only.
class LayerTreeObserver {
public:
    virtual ~LayerTreeObserver() = default;
    virtual void layerTreeDidChange() = 0;
};

} // namespace corvane
