#pragma once

#include "app/render/Conveyor.h"
#include "app/render/CycleQueue.h"
#include "app/render/ItemLayer.h"
#include "app/render/RenderCache.h"
#include "engine/async/TimerService.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/TickerItem.h"
#include "platform/layers/Layer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {

// The row in scroll mode: items pass from the right edge of a fixed strip to its
// left edge as one unbroken band, pass after pass, with the interlude item
// between passes. Each placed copy of an item is an occurrence on a Conveyor and
// has its own ItemLayer, moved by one linear animation for its whole trip; the
// compositor only moves cached images. The band always moves 40 points per
// second of track time; speed and pauses change only the track layer's timing
// (its speed is speed ÷ 40), never an item's animation. The marquee wakes only
// to refill the band when its tail comes within 120 points of the right edge (a
// one-shot timer with a leeway of a tenth of its wait, at least 100 ms) and when
// new content arrives.
//
// The owner places `container()` in its own layer, feeds content with `update`,
// starts, re-times, pauses and tears the marquee down. A marquee whose queue
// gives nothing arms no timer once its band has scrolled out: an idle strip
// costs nothing until the next update. Main thread only; the timer service and
// the render cache (shared with the owner) must outlive the marquee, whose
// timer ends with it.
class MarqueeRenderer {
public:
    // Points per second of track time every occurrence moves.
    static constexpr double trackSpeed = 40;
    // Points beyond the right edge at which the band is refilled.
    static constexpr double refillMargin = 120;
    // Width of the fades at both ends of the strip.
    static constexpr double fadeWidth = 12;
    // The band is filled at least this far beyond the right edge (or a strip width).
    static constexpr double minimumLookahead = 600;
    static constexpr double minimumRefillDelay = 0.05;
    static constexpr double minimumRefillLeeway = 0.1;
    // A pulse plays when its occurrence is this far inside the right edge (at
    // most half its slot).
    static constexpr double maximumPulseLead = 80;
    // Seconds of running time a pulse waits for a layer of its item.
    static constexpr double pendingPulseLife = 30;
    // The slot around an item's text: the dot's room before it (with a dot) and
    // the gap holding the separator after it.
    static constexpr double dotAllowance = ItemLayer::dotAllowance;
    static constexpr double separatorGap = ItemLayer::separatorGap;

    // A strip of `size` points scrolling at `speed` points per second (anything
    // not above 1, or not a number, scrolls at 1), drawing text through
    // `renders`. `slack` pads each item's text room (TickerStyle::slack). Builds
    // the container, the track and the two edge fades; places nothing.
    MarqueeRenderer(Size size, double speed, std::shared_ptr<RenderCache> renders, TimerService& timers,
                    double slack);
    ~MarqueeRenderer();
    MarqueeRenderer(const MarqueeRenderer&) = delete;
    MarqueeRenderer& operator=(const MarqueeRenderer&) = delete;

    const LayerPtr& container() const { return m_container; }

    // New content: the display list, the latest pulses and the interlude item.
    // Keeps each item's text room stable within a slack either way, updates the
    // layers already placed in place, rebuilds the occurrences not yet entered
    // when the order, the interlude or an item's room or dot changed, promotes an
    // item that had a major change off screen to enter next, and plays pulses.
    // With `startIfEmpty` false a marquee with nothing placed only records the
    // content; otherwise an empty band starts at the right edge.
    void update(const std::vector<TickerItem>& items, const std::vector<ChangeDetector::Pulse>& pulses,
                const std::optional<TickerItem>& interlude, bool startIfEmpty);

    // Starts the band on a marquee with nothing placed: with a seed, that item
    // first with its left edge at `x` (the rest directly behind it, or, with
    // `nextEntersFromEdge`, from the right edge onwards); without one, from the
    // right edge.
    void start(const std::optional<std::string>& seedingItem, std::optional<double> x,
               bool nextEntersFromEdge);

    // Scrolls at `speed` points per second from now on (stored only while
    // paused). For positive speeds.
    void setSpeed(double speed);
    // Freezes every item where it stands and stops the refill timer, or resumes.
    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }

    // The id of the item whose on-screen layer holds `point`, given in `layer`'s
    // coordinates; none where no item lies.
    std::optional<std::string> itemID(Point point, const Layer* layer) const;

    // Ends the marquee's work: the timer stops and every item layer leaves the
    // track. The content stays; the owner then removes the container.
    void tearDown();

    // For tests and the owner's bookkeeping.
    double rate() const { return m_rate; }
    const LayerPtr& track() const { return m_track; }
    const Conveyor& conveyor() const { return m_conveyor; }
    const CycleQueue& queue() const { return m_queue; }
    std::optional<double> capacity(const std::string& id) const;
    // The layer of an occurrence, or null.
    const ItemLayer* layer(int64_t serial) const;
    size_t layerCount() const { return m_layers.size(); }
    bool isRefillArmed() const { return m_refillTimer != nullptr; }
    // The track time now.
    double trackTime() const;

private:
    struct PendingPulse {
        ChangeDetector::Pulse pulse;
        double expires = 0;
    };

    void setTrackRate(double rate);
    std::optional<double> slot(const std::string& id) const;
    void fill(double t, bool enterFromEdge);
    void addLayer(const Conveyor::Occurrence& occurrence, double t);
    double entryTime(const Conveyor::Occurrence& occurrence) const;
    void removeLayers(const std::vector<Conveyor::Occurrence>& occurrences);
    void scheduleRefill();
    void tick();
    void applyPulses(const std::vector<ChangeDetector::Pulse>& pulses, double t);
    void rebuildUnseen(double t);

    LayerPtr m_container;
    LayerPtr m_track;
    Size m_size;
    Conveyor m_conveyor;
    CycleQueue m_queue;
    std::unordered_map<std::string, TickerItem> m_items;
    std::map<int64_t, std::unique_ptr<ItemLayer>> m_layers;
    std::unordered_map<std::string, double> m_capacity;
    std::unordered_map<std::string, PendingPulse> m_pendingPulses;
    TimerService::TimerPtr m_refillTimer;
    std::shared_ptr<RenderCache> m_renders;
    TimerService& m_timers;
    double m_slack;
    double m_rate;
    bool m_isPaused = false;
    // The last fill ran out of items before it reached the lookahead (as an
    // empty queue does before the first content).
    bool m_starved = true;
};

} // namespace corvane
