#include "app/panel/PanelRenderer.h"

#include "platform/layers/Transaction.h"
#include "platform/layers/Visibility.h"

namespace corvane {

PanelRenderer::PanelRenderer()
    : m_layer(Layer::make()) {
    Transaction::withoutActions([&] {
        m_layer->setAnchorPoint({0, 0});
        m_layer->setOpacity(0);
    });
}

void PanelRenderer::setVisible(bool visible, bool animated) {
    corvane::setVisible(*m_layer, visible, animated, visibilityDuration);
}

void PanelRenderer::scroll(double) {}

void PanelRenderer::pointerMoved(Point) {}

} // namespace corvane
