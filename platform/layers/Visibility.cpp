#include "platform/layers/Visibility.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/TimingFunction.h"
#include "platform/layers/Transaction.h"

#include <string>

namespace corvane {

namespace {

const std::string fadeKey = "visibility";

} // namespace

void setVisible(Layer& layer, bool visible, bool animated, double duration) {
    const double target = visible ? 1 : 0;
    if (layer.opacity() == target)
        return;
    if (animated) {
        BasicAnimation fade("opacity", layer.presentation().opacity, target, duration);
        fade.timingFunction = TimingFunction::easeInEaseOut();
        layer.addAnimation(fade, fadeKey);
    } else {
        layer.removeAnimation(fadeKey);
    }
    Transaction::withoutActions([&] { layer.setOpacity(target); });
}

} // namespace corvane
