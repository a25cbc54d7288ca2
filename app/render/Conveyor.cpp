/*
 * Keeps the row as a list ordered left to right, with positions computed from the time rather than
 * stepped frame by frame. fill adds at the right end, and the remove functions take occurrences
 * out without disturbing the order, which tailEdge needs because it takes the last entry as the
 * rightmost.
 */
#include "app/render/Conveyor.h"

#include <algorithm>
#include <utility>

namespace corvane {

Conveyor::Conveyor(double viewportWidth, double speed, double refTime)
    : m_viewportWidth(viewportWidth)
    , m_speed(speed)
    , m_refTime(refTime) {}

double Conveyor::tailEdge(double t) const {
    if (m_occurrences.empty())
        return m_viewportWidth;
    const Occurrence& last = m_occurrences.back();
    return leftEdge(last, t) + last.width;
}

std::vector<Conveyor::Occurrence> Conveyor::visible(double t) const {
    std::vector<Occurrence> result;
    for (const Occurrence& occurrence : m_occurrences) {
        const double x = leftEdge(occurrence, t);
        // Both tests are strict, the exact complement of removeExited and removeUnseen: an
        // occurrence that only touches an edge counts as outside.
        if (x < m_viewportWidth && x + occurrence.width > 0)
            result.push_back(occurrence);
    }
    return result;
}

void Conveyor::rebase(double t) {
    if (!m_occurrences.empty()) {
        // With speed 50, moving the reference from 10 to 12 turns an x0 of 300 into 200, which is
        // where leftEdge already put it at time 12.
        const double distance = m_speed * (t - m_refTime);
        for (Occurrence& occurrence : m_occurrences)
            occurrence.x0 -= distance;
    }
    m_refTime = t;
}

const Conveyor::Occurrence& Conveyor::append(const std::string& itemID, double x0, double width) {
    m_occurrences.push_back({m_nextSerial++, itemID, x0, width});
    return m_occurrences.back();
}

std::vector<Conveyor::Occurrence> Conveyor::fill(double t, double lookahead, bool enterFromEdge,
                                                 const Supplier& next) {
    // After this x0 means the position at t, so the tail computed below can be used as x0
    // directly.
    rebase(t);
    std::vector<Occurrence> appended;
    while (true) {
        const double tail = tailEdge(t);
        // With a viewport of 800, a lookahead of 200 and slots 200 wide, a tail at 700 gets slots
        // at 700 and 900, then stops at 1100.
        if (!(tail < m_viewportWidth + lookahead))
            break;
        std::optional<std::string> last;
        if (!m_occurrences.empty())
            last = m_occurrences.back().itemID;
        const auto slot = next(last);
        // A width that is not positive (NaN included) would never move the tail.
        if (!slot || !(slot->width > 0))
            break;
        const double x0 = enterFromEdge && appended.empty() ? std::max(m_viewportWidth, tail) : tail;
        appended.push_back(append(slot->itemID, x0, slot->width));
    }
    return appended;
}

std::vector<Conveyor::Occurrence>
Conveyor::removeWhere(const std::function<bool(const Occurrence&)>& predicate) {
    std::vector<Occurrence> removed;
    std::vector<Occurrence> kept;
    kept.reserve(m_occurrences.size());
    for (Occurrence& occurrence : m_occurrences)
        (predicate(occurrence) ? removed : kept).push_back(std::move(occurrence));
    m_occurrences = std::move(kept);
    return removed;
}

std::vector<Conveyor::Occurrence> Conveyor::removeExited(double t) {
    return removeWhere([&](const Occurrence& o) { return leftEdge(o, t) + o.width <= 0; });
}

std::vector<Conveyor::Occurrence> Conveyor::removeUnseen(double t) {
    return removeWhere([&](const Occurrence& o) { return leftEdge(o, t) >= m_viewportWidth; });
}

std::vector<Conveyor::Occurrence> Conveyor::removeAll() {
    return std::exchange(m_occurrences, {});
}

} // namespace corvane
