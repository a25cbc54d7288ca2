#pragma once

#include "platform/compositor/Compositor.h"
#include "platform/layers/Layer.h"

#include <QWidget>

#include <memory>

namespace corvane {

// The smallest window that shows a layer tree: a widget whose root layer covers
// it (bounds (0, 0, width, height), y up from the bottom edge) and whose
// compositor paints that tree. Add layers to `rootLayer()`. Main thread only.
class LayerHostWindow : public QWidget {
    Q_OBJECT
public:
    explicit LayerHostWindow(QWidget* parent = nullptr);
    ~LayerHostWindow() override;

    const LayerPtr& rootLayer() const { return m_root; }
    Compositor& compositor() { return *m_compositor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LayerPtr m_root;
    std::unique_ptr<Compositor> m_compositor;
};

} // namespace corvane
