/*
 * Runs the onboarding card as an offscreen Qt Quick scene. The constructor loads the QML root into
 * a window driven by a render control; render() paints that window into an image and copies the
 * pixels into the card's layer. Scene and frame changes go through scheduleRender(), which folds
 * them into one drawing on a later turn of the event loop. Input takes the opposite way: the event
 * filter on the widget maps mouse events to card coordinates and sends them to the offscreen
 * window, whose scene changes then ask for a new drawing. When the views fail to load, the root
 * stays null and nothing is drawn or filtered.
 */
#include "app/onboardingqt/QtOnboardingHost.h"

#include "app/onboardingqt/QmlOnboardingModel.h"
#include "engine/base/Log.h"
#include "platform/layers/Transaction.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace corvane {

namespace {

const QUrl viewSource(QStringLiteral("qrc:/qt/qml/Corvane/Onboarding/OnboardingView.qml"));

// Qt resolves font point sizes at the primary screen's logical resolution; the
// views give their sizes in points of the card, which are pixels at scale 1.
double fontPointsPerPixel() {
    constexpr double standardDpi = 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? std::round(screen->logicalDotsPerInchY()) : standardDpi;
    // A point is 1/72 inch, so at 96 dpi one pixel is 72 / 96 = 0.75 points. A resolution of zero
    // or less falls back to 96, which avoids dividing by it.
    return 72.0 / (dpi > 0 ? dpi : standardDpi);
}

} // namespace

QtOnboardingHost::QtOnboardingHost(OnboardingModel& model, QWidget& window)
    : m_window(window)
    , m_layer(Layer::make())
    , m_card(Layer::make()) {
    Transaction::withoutActions([&] {
        m_layer->setAnchorPoint({0, 0});
        m_card->setAnchorPoint({0, 0});
        m_layer->addSublayer(m_card);
    });

    // Decided for the program before its first Qt Quick window; later requests are ignored.
    if (QQuickWindow::sceneGraphBackend() != QLatin1String("software"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_adapter = std::make_unique<QmlOnboardingModel>(model);
    m_engine = std::make_unique<QQmlEngine>();
    m_renderControl = std::make_unique<QQuickRenderControl>();
    m_quickWindow = std::make_unique<QQuickWindow>(m_renderControl.get());
    // Whatever the views leave unpainted stays transparent in the image, so what lies under the
    // card shows through.
    m_quickWindow->setColor(Qt::transparent);

    QQmlComponent component(m_engine.get(), viewSource);
    // As an initial property the model is in place before creation completes, so bindings need not
    // start out without one.
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(m_adapter.get())}}));
    // The cast gives null for a failed creation and also for a root that is not an item; in that
    // case `root` still owns the object and deletes it on return.
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (!item) {
        Log::app().error("Welcome card failed: " + component.errorString().toStdString());
        return;
    }
    // Ownership passes from `root` to m_root, so the object never has two owners. setParentItem()
    // sets the visual parent only and does not take ownership.
    root.release();
    m_root.reset(item);
    m_root->setParentItem(m_quickWindow->contentItem());
    const int look = qmlTypeId("Corvane.Onboarding", 1, 0, "Look");
    // qmlTypeId() is negative when the type is not found; the font scale is then left as it is.
    if (auto* singleton = look >= 0 ? m_engine->singletonInstance<QObject*>(look) : nullptr)
        singleton->setProperty("fontPoints", fontPointsPerPixel());

    // sceneChanged calls for polishing and syncing, renderRequested for rendering alone; both take
    // the full path through render().
    QObject::connect(m_renderControl.get(), &QQuickRenderControl::sceneChanged, this,
                     [this] { scheduleRender(); });
    QObject::connect(m_renderControl.get(), &QQuickRenderControl::renderRequested, this,
                     [this] { scheduleRender(); });
    m_window.installEventFilter(this);
}

QtOnboardingHost::~QtOnboardingHost() = default;

void QtOnboardingHost::setFrame(const Rect& frame) {
    if (frame == m_frame)
        return;
    m_frame = frame;
    Transaction::withoutActions([&] { m_card->setFrame(frame); });
    if (m_quickWindow)
        m_quickWindow->resize(static_cast<int>(std::lround(frame.width())),
                              static_cast<int>(std::lround(frame.height())));
    scheduleRender();
}

void QtOnboardingHost::scheduleRender() {
    if (m_isRenderPending)
        return;
    m_isRenderPending = true;
    // With `this` as the context the timer cannot fire after the host is destroyed.
    QTimer::singleShot(0, this, [this] { render(); });
}

void QtOnboardingHost::renderNow() {
    render();
}

void QtOnboardingHost::render() {
    // Cleared before the early return and before drawing, so a change signalled from here on can
    // schedule again. After renderNow() a timer that was already queued still fires and draws once
    // more.
    m_isRenderPending = false;
    if (!m_root || m_frame.isEmpty())
        return;
    // Read at each drawing, so a window moved to a screen with another ratio gets a canvas to
    // match.
    const double scale = m_window.devicePixelRatioF();
    // Rounded up so a partly covered last pixel is kept: 468 x 300.5 at scale 1.5 is 702 x 450.75,
    // which gives 702 x 451 pixels.
    const QSize pixels(static_cast<int>(std::ceil(m_frame.width() * scale)),
                       static_cast<int>(std::ceil(m_frame.height() * scale)));
    if (!m_canvas || m_canvas->size() != pixels || m_canvas->devicePixelRatio() != scale) {
        m_canvas = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
        m_canvas->setDevicePixelRatio(scale);
        // A new QImage has uninitialised pixels.
        m_canvas->fill(Qt::transparent);
        QQuickRenderTarget target = QQuickRenderTarget::fromPaintDevice(m_canvas.get());
        target.setDevicePixelRatio(scale);
        // The target refers to the canvas by pointer, so it has to be set again whenever the
        // canvas is replaced.
        m_quickWindow->setRenderTarget(target);
    }
    // The order is fixed by the render control: polishing may still move or resize items, sync()
    // copies their state into the scene graph, and render() draws that copy.
    m_renderControl->polishItems();
    m_renderControl->beginFrame();
    m_renderControl->sync();
    m_renderControl->render();
    m_renderControl->endFrame();

    // The layer keeps what it shows: a copy, as the renderer draws on into the canvas.
    auto image = std::make_shared<Image>(pixels.width(), pixels.height(), false);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(image->mutableData() + static_cast<ptrdiff_t>(y) * pixels.width(),
                    m_canvas->constScanLine(y), static_cast<size_t>(image->bytesPerLine()));
    Transaction::withoutActions([&] {
        // The image is in device pixels; the scale set with it makes it fill the card's logical
        // size.
        m_card->setContentsScale(scale);
        m_card->setContents(std::move(image));
    });
}

QPointF QtOnboardingHost::cardPoint(const QPointF& windowPoint) const {
    // The frame is y up from the window's bottom edge.
    return {windowPoint.x() - m_frame.minX(), windowPoint.y() - (m_window.height() - m_frame.maxY())};
}

bool QtOnboardingHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window || !m_quickWindow || m_frame.isEmpty())
        return false;
    const QRectF card(0, 0, m_frame.width(), m_frame.height());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF point = cardPoint(mouse->position());
        const bool isPress =
            event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        // A second button pressed outside the card during a press is still forwarded, because
        // m_isPressed is already set.
        if (isPress && card.contains(point))
            m_isPressed = true;
        // Moves and releases are the card's only after a press on it.
        if (!m_isPressed)
            return false;
        // On a release buttons() no longer holds the released button, so the press ends with the
        // last one up. That release is still forwarded below.
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
            m_isPressed = false;
        // A window's second press of a double click comes as the double click
        // alone; every press on the card is a click of its own.
        const QEvent::Type type =
            event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
        // Local and scene position are the same point, as the card starts at the offscreen
        // window's origin.
        QMouseEvent forwarded(type, point, point, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers(), mouse->pointingDevice());
        // A newly built event does not carry the original time, which views need to time clicks.
        forwarded.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(m_quickWindow.get(), &forwarded);
        return true;
    }
    case QEvent::Wheel:
        // Nothing on the card scrolls, and nothing under it may.
        return card.contains(cardPoint(static_cast<QWheelEvent*>(event)->position()));
    default:
        return false;
    }
}

} // namespace corvane
