#include "app/window/PointerTracker.h"

#include "app/window/NotchPanel.h"
#include "engine/base/Log.h"

namespace corvane {

PointerTracker::PointerTracker(NotchPanel& panel)
    : m_panel(panel) {}

void PointerTracker::start() {
    if (m_isStarted)
        return;
    m_isStarted = true;
    // The tracker owns the subscription, so it never outlives the tracker.
    m_mouseEvents = m_panel.observeMouseEvents([this] { replay(); });
    replay();
}

void PointerTracker::refresh() {
    judge(std::nullopt);
}

void PointerTracker::replay() {
    // Asked once: the verdict and the move are about the same place.
    const Point point = pointerInWindow();
    judge(point);
    if (onMove)
        onMove(point);
}

void PointerTracker::judge(std::optional<Point> pointer) {
    bool isOver = false;
    if (m_panel.isVisible() && interactiveShape)
        isOver = interactiveShape->contains(pointer ? *pointer : pointerInWindow(), Path::FillRule::nonZero);
    if (isOver == m_isOverInteractiveShape)
        return;
    m_isOverInteractiveShape = isOver;
    m_panel.setIgnoresMouseEvents(!isOver);
    Log::pointer().debug(isOver ? "Pointer over the strip; clicks land on it"
                                : "Pointer off the strip; clicks pass through");
}

Point PointerTracker::pointerInWindow() const {
    return m_panel.mouseLocation() - m_panel.frame().origin;
}

} // namespace corvane
