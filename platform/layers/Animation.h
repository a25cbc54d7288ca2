#pragma once

#include "platform/layers/LayerState.h"
#include "platform/layers/TimingFunction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// What an animation shows outside its active time: nothing (`removed`), its end
// value after it (`forwards`), its start value before it (`backwards`), or both.
enum class FillMode { removed, forwards, backwards, both };

// The timing every animation shares. An animation added to a layer runs in that
// layer's local time: its own time is (layer time − beginTime) × speed +
// timeOffset, it is active from 0 to its duration, and its fill mode says what
// it shows before and after. Configure an animation, then add it to a layer,
// which keeps a copy; changing the original afterwards changes nothing on screen.
// Main thread only, like the layers.
class Animation {
public:
    // Seconds every animation without a duration of its own lasts.
    static constexpr double defaultDuration = 0.25;

    virtual ~Animation() = default;

    // Layer time at which the animation starts; 0 means "when it is added".
    double beginTime = 0;
    // Seconds of the animation's own time; 0 means the default (or, inside a
    // group, the group's duration).
    double duration = 0;
    float speed = 1;
    double timeOffset = 0;
    FillMode fillMode = FillMode::removed;
    // The pace; absent means linear.
    std::optional<TimingFunction> timingFunction;
    // Whether the layer drops the animation once it has ended. An animation that
    // stays keeps showing its fill value (with a forwards fill mode).
    bool removedOnCompletion = true;
    // Called once on the main thread when the animation ends (true) or is
    // removed or replaced before its end (false).
    std::function<void(bool finished)> onStop;

    virtual std::unique_ptr<Animation> clone() const = 0;

    // Throws std::invalid_argument when the animation cannot run on a layer of
    // this kind (an unknown key path, or values of the wrong type).
    virtual void validate(LayerKind kind) const = 0;

    // The animation's own time for a time of its layer (or of its group).
    double ownTime(double parentTime) const { return (parentTime - beginTime) * speed + timeOffset; }
    // How long the animation is active in its own time; `inherited` is what a
    // missing duration becomes.
    virtual double activeDuration(double inherited = defaultDuration) const;
    // Whether an animation added to a layer has ended at the layer time `layerTime`.
    bool hasEnded(double layerTime) const { return ownTime(layerTime) >= activeDuration(); }

    // Applies what the animation shows at layer time `layerTime` to `state`, which
    // holds the values composed so far. An animation that has ended and is removed
    // on completion shows nothing.
    void apply(LayerState& state, double layerTime) const;
    // The same for a member of a group, at the group's time.
    void applyInGroup(LayerState& state, double groupTime, double groupDuration) const;

protected:
    // Applies the value at `fraction` (0...1 of the active time, not yet eased)
    // of an animation lasting `activeSeconds`.
    virtual void applyFraction(LayerState& state, double fraction, double activeSeconds) const = 0;

private:
    enum class Membership { layer, group };
    void applyAtOwnTime(LayerState& state, double t, double activeSeconds, Membership membership) const;
};

// An animation of one property, named by its key path (see LayerState::valueType).
class PropertyAnimation : public Animation {
public:
    std::string keyPath;

    void validate(LayerKind kind) const override;

protected:
    // Throws unless `value` fits this animation's key path on a layer of `kind`.
    void checkValue(LayerKind kind, const LayerValue& value) const;
};

} // namespace corvane
