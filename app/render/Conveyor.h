#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The occurrences placed on the scrolling row: copies of items, each at a
// horizontal position, all sliding left at one speed across a viewport whose
// left edge is x = 0. At time t an occurrence's left edge is
// x(t) = x0 − speed × (t − refTime) and its right edge x(t) + width. Times come
// from one clock of the owner's choosing. An occurrence placed behind another
// starts at that one's right edge, so neighbours touch; only the first of a fill
// that enters from the edge may start further right. Knows nothing of layers,
// text or clocks. A value; any thread, one at a time.
class Conveyor {
public:
    struct Occurrence {
        // Unique within one conveyor, never reused; the owner keys its layer by it.
        int64_t serial = 0;
        std::string itemID;
        // Left edge at refTime.
        double x0 = 0;
        // Width of the occurrence's slot.
        double width = 0;

        bool operator==(const Occurrence&) const = default;
    };

    // What a fill places next: an item id and the width of its slot.
    struct Slot {
        std::string itemID;
        double width = 0;
    };
    // Given the item id of the last occurrence (none on an empty conveyor), the
    // next slot to place, or none to stop.
    using Supplier = std::function<std::optional<Slot>(const std::optional<std::string>& lastItemID)>;

    Conveyor(double viewportWidth, double speed, double refTime);

    bool operator==(const Conveyor&) const = default;

    double viewportWidth() const { return m_viewportWidth; }
    double speed() const { return m_speed; }
    double refTime() const { return m_refTime; }
    int64_t nextSerial() const { return m_nextSerial; }
    // Left to right, in the order they were placed.
    const std::vector<Occurrence>& occurrences() const { return m_occurrences; }

    // The left edge of `occurrence` at time `t`.
    double leftEdge(const Occurrence& occurrence, double t) const {
        return occurrence.x0 - m_speed * (t - m_refTime);
    }
    // The right edge of the last occurrence at `t`, or the viewport width when
    // there is none.
    double tailEdge(double t) const;
    // The occurrences that overlap the viewport at `t` (strictly), in order.
    std::vector<Occurrence> visible(double t) const;

    // Makes `t` the reference time without moving anything.
    void rebase(double t);
    // Appends an occurrence of `itemID` whose left edge is `x0` at the reference
    // time, with the next serial; returns it.
    const Occurrence& append(const std::string& itemID, double x0, double width);
    // Rebases to `t`, then appends what `next` supplies while the tail lies less
    // than `lookahead` points beyond the viewport's right edge. Each occurrence
    // starts at the tail; with `enterFromEdge` the first one appended starts no
    // further left than the right edge. Stops at the first none or at a width that
    // is not positive (placing nothing for it). Returns what it appended, in order.
    std::vector<Occurrence> fill(double t, double lookahead, bool enterFromEdge, const Supplier& next);
    // Removes and returns, in order, the occurrences whose right edge is at or
    // left of 0 at `t`.
    std::vector<Occurrence> removeExited(double t);
    // Removes and returns, in order, the occurrences whose left edge is at or
    // right of the viewport width at `t`.
    std::vector<Occurrence> removeUnseen(double t);
    // Removes and returns every occurrence; serials go on counting.
    std::vector<Occurrence> removeAll();

private:
    std::vector<Occurrence> removeWhere(const std::function<bool(const Occurrence&)>& predicate);

    double m_viewportWidth;
    double m_speed;
    double m_refTime;
    std::vector<Occurrence> m_occurrences;
    int64_t m_nextSerial = 0;
};

} // namespace corvane
