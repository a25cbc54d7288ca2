#include "app/panel/PanelRenderer.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Transaction.h"

namespace corvane {

PanelRenderer::PanelRenderer()
    : m_layer(Layer::make()) {
    Transaction::withoutActions([&] {
        m_layer->setAnchorPoint({0, 0});
        m_layer->setOpacity(0);
    });
}

void PanelRenderer::setVisible(bool visible, bool animated) {
    const double target = visible ? 1 : 0;
    if (m_layer->opacity() == target)
        return;
    if (animated) {
        BasicAnimation fade("opacity", m_layer->presentation().opacity, target, visibilityDuration);
        fade.timingFunction = TimingFunction::easeInEaseOut();
        m_layer->addAnimation(fade, "visibility");
    }
    Transaction::withoutActions([&] { m_layer->setOpacity(target); });
}

void PanelRenderer::scroll(double) {}

void PanelRenderer::pointerMoved(Point) {}

} // namespace corvane
