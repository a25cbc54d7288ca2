#pragma once

#include "app/onboarding/OnboardingHostingView.h"
#include "app/onboarding/OnboardingModel.h"
#include "platform/layers/Layer.h"

#include <QObject>

#include <memory>

class QImage;
class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
class QWidget;

namespace corvane {

class QmlOnboardingModel;

// The welcome card of the notch window: the flow's views (the QML module
// Corvane.Onboarding) drawn by Qt Quick's software renderer into an image
// that a layer of the window shows, so the card is painted, faded and clipped
// with the rest of the window.
//
// The card takes its own pointer events: a press on it, and the moves and the
// release that follow such a press, go to the card's views and not to the
// window; so do wheel events over it. Everything else goes to the window as
// before. The views are never a window of their own on the screen, so they
// take the keyboard from nobody.
//
// The card is drawn again on a later turn of the event loop after anything on
// it changed (the model, the settings, the secrets, the F1 grid, a press), at
// the window's device pixel ratio.
//
// Main thread only; needs the Qt application. `model` and `window` must outlive
// the host; the host stops taking the window's events when it goes.
class QtOnboardingHost final : public QObject, public OnboardingHostingView {
public:
    // The views' root type: 468 points wide, as high as the model says.
    static constexpr double cardWidth = 468;

    QtOnboardingHost(OnboardingModel& model, QWidget& window);
    ~QtOnboardingHost() override;
    QtOnboardingHost(const QtOnboardingHost&) = delete;
    QtOnboardingHost& operator=(const QtOnboardingHost&) = delete;

    const LayerPtr& layer() const override { return m_layer; }
    void setFrame(const Rect& frame) override;

    // The card's layer inside layer(), at the frame, showing what was last drawn.
    const LayerPtr& cardLayer() const { return m_card; }
    // The views' root item and their window, for tests; null when the views
    // failed to load (the log says why, and the card stays empty).
    QQuickItem* rootItem() const { return m_root.get(); }
    QQuickWindow* quickWindow() const { return m_quickWindow.get(); }
    // Draws what changed now, without waiting for the event loop.
    void renderNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRender();
    void render();
    // A point of the window (Qt's, y down) in the card's coordinates.
    QPointF cardPoint(const QPointF& windowPoint) const;

    QWidget& m_window;
    LayerPtr m_layer;
    LayerPtr m_card;
    Rect m_frame;
    // Declared so that the views go first, then their window, the image it
    // draws into and its renderer, then the engine and last the adapter the
    // views read.
    std::unique_ptr<QmlOnboardingModel> m_adapter;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickRenderControl> m_renderControl;
    std::unique_ptr<QImage> m_canvas;
    std::unique_ptr<QQuickWindow> m_quickWindow;
    std::unique_ptr<QQuickItem> m_root;
    bool m_isRenderPending = false;
    // A press on the card is under way: the window's mouse events are the card's.
    bool m_isPressed = false;
};

} // namespace corvane
