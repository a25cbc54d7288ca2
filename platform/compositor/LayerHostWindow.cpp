/*
 * Hosts a layer tree in a widget: the root layer takes the widget's size at construction and on
 * each resize, and paint events hand their region to the compositor built on that root.
 */
#include "platform/compositor/LayerHostWindow.h"

#include "platform/layers/Transaction.h"

#include <QPaintEvent>
#include <QPainter>

namespace corvane {

LayerHostWindow::LayerHostWindow(QWidget* parent)
    : QWidget(parent)
    , m_root(Layer::make()) {
    // Every paint covers its region completely; Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With anchor point and position both zero, the root's origin sits on the widget's corner, so
    // its coordinates are the window's.
    Transaction::withoutActions([&] {
        m_root->setAnchorPoint({0, 0});
        m_root->setPosition({0, 0});
        m_root->setBounds({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    });
    m_compositor = std::make_unique<Compositor>(m_root, this);
}

LayerHostWindow::~LayerHostWindow() = default;

void LayerHostWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_compositor->paint(painter, event->region());
}

void LayerHostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Transaction::withoutActions([&] {
        m_root->setBounds({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    });
}

} // namespace corvane
