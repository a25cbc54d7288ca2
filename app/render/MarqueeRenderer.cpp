/*
 * Scrolls a band of items by placing occurrences on a conveyor and giving each a layer with one
 * slide animation. `update` records the content and text rooms, refreshes or rebuilds what is
 * placed and then plays pulses; `fill` takes ids from the queue, and `addLayer` turns placed
 * occurrences into layers. `scheduleRefill` arms a single timer whose `tick` clears what has left,
 * fills again and re-arms. Positions, slides and pulse expiry all use the track layer's time, so
 * changing that clock's rate speeds up, slows or freezes them together. `m_conveyor` and
 * `m_layers` are matched by serial and have to change together.
 */
#include "app/render/MarqueeRenderer.h"

#include "app/render/TickerStyle.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace corvane {

namespace {

const std::string scrollKey = "scroll";

} // namespace

MarqueeRenderer::MarqueeRenderer(Size size, double speed, std::shared_ptr<RenderCache> renders,
                                 TimerService& timers, double slack)
    : m_container(Layer::make())
    , m_track(Layer::make())
    , m_size(size)
    , m_conveyor(size.width, trackSpeed, 0)
    , m_renders(std::move(renders))
    , m_timers(timers)
    , m_slack(slack)
    // A speed of 0 (or less, or not a number) would never move; creep instead.
    , m_rate((speed > 1 ? speed : 1) / trackSpeed) {
    Transaction::withoutActions([&] {
        const Rect bounds{0, 0, size.width, size.height};
        m_container->setBounds(bounds);
        m_container->setAnchorPoint({0, 0});
        m_container->setMasksToBounds(true);
        m_track->setFrame(bounds);
        m_container->addSublayer(m_track);

        const Color background = TickerStyle::background();
        // Both fades end in the background colour at alpha 0. The right one runs from right to
        // left, so the same colour list serves both, and both are added after the track so that
        // they lie over the items.
        const std::vector<Color> colors{background, background.withAlpha(0)};
        auto left = GradientLayer::make();
        left->setFrame({0, 0, fadeWidth, size.height});
        left->setStartPoint({0, 0.5});
        left->setEndPoint({1, 0.5});
        left->setColors(colors);
        m_container->addSublayer(left);
        auto right = GradientLayer::make();
        right->setFrame({size.width - fadeWidth, 0, fadeWidth, size.height});
        right->setStartPoint({1, 0.5});
        right->setEndPoint({0, 0.5});
        right->setColors(colors);
        m_container->addSublayer(right);
    });
    setTrackRate(m_rate);
    // The conveyor made in the initialiser list had reference time 0, because the track's clock
    // was not set up yet. This one starts at the current track time.
    m_conveyor = Conveyor(size.width, trackSpeed, trackTime());
}

MarqueeRenderer::~MarqueeRenderer() = default;

// The clock for conveyor positions, slides and pulse expiry. It stands still while the marquee is
// paused.
double MarqueeRenderer::trackTime() const {
    return m_track->localTime(currentMediaTime());
}

std::optional<double> MarqueeRenderer::capacity(const std::string& id) const {
    const auto found = m_capacity.find(id);
    return found == m_capacity.end() ? std::nullopt : std::optional(found->second);
}

const ItemLayer* MarqueeRenderer::layer(int64_t serial) const {
    const auto found = m_layers.find(serial);
    return found == m_layers.end() ? nullptr : found->second.get();
}

// Track time is (parent time - begin time) * speed + offset. With a local time of 100, a parent
// time of 500 and a rate of 1.5, parent time 502 gives 2 * 1.5 + 100 = 103. The local time must be
// read before the setters below change the timing it comes from.
void MarqueeRenderer::setTrackRate(double rate) {
    const double local = trackTime();
    const double now = currentMediaTime();
    const Layer* parent = m_track->superlayer();
    const double parentTime = parent ? parent->localTime(now) : now;
    // Track time goes on from `local` at the new pace: no jump, and 0 freezes it.
    m_track->setBeginTime(parentTime);
    m_track->setTimeOffset(local);
    m_track->setSpeed(static_cast<float>(rate));
}

// The full width an item takes on the conveyor: 100 points of room with a dot give 100 + 11 + 26 =
// 137, the same as the width of its ItemLayer root. None for an item whose content or room is not
// recorded.
std::optional<double> MarqueeRenderer::slot(const std::string& id) const {
    const auto item = m_items.find(id);
    const auto room = m_capacity.find(id);
    if (item == m_items.end() || room == m_capacity.end())
        return std::nullopt;
    return room->second + (item->second.dot ? dotAllowance : 0) + separatorGap;
}

void MarqueeRenderer::fill(double t, bool enterFromEdge) {
    const double lookahead = std::max(m_size.width, minimumLookahead);
    // Cleared first, because the callback below sets it again when the queue has no id or the id
    // has no known slot.
    m_starved = false;
    const auto placed =
        m_conveyor.fill(t, lookahead, enterFromEdge,
                        [&](const std::optional<std::string>& last) -> std::optional<Conveyor::Slot> {
                            const auto id = m_queue.next(last);
                            const auto width = id ? slot(*id) : std::nullopt;
                            if (!width) {
                                m_starved = true;
                                return std::nullopt;
                            }
                            return Conveyor::Slot{*id, *width};
                        });
    for (const auto& occurrence : placed)
        addLayer(occurrence, t);
}

// The track time at which the left edge is `lead` points inside the right edge. With a strip of
// 500, a slot of 200, x0 = 900 and a reference time of 10, the lead is 80 and the result is 10 +
// (900 - 420) / 40 = 22.
double MarqueeRenderer::entryTime(const Conveyor::Occurrence& occurrence) const {
    const double lead = std::min(occurrence.width / 2, maximumPulseLead);
    return m_conveyor.refTime() + (occurrence.x0 - (m_size.width - lead)) / m_conveyor.speed();
}

void MarqueeRenderer::addLayer(const Conveyor::Occurrence& occurrence, double t) {
    const auto item = m_items.find(occurrence.itemID);
    const auto room = m_capacity.find(occurrence.itemID);
    if (item == m_items.end() || room == m_capacity.end())
        return;
    const RenderedText render = m_renders->render(item->second.text.line, std::nullopt);
    auto layer = std::make_unique<ItemLayer>(item->second, render, room->second, m_size.height,
                                             m_renders->scale(), true);
    Transaction::withoutActions([&] {
        // The layer's own position is the end of its trip, out of sight to the left; the slide
        // added below supplies the visible position.
        layer->root()->setPosition({-occurrence.width, m_size.height / 2});
        m_track->addSublayer(layer->root());
    });

    // One linear slide for the whole trip: the layer's left edge is the
    // conveyor's x at every track time, then it rests past the left edge.
    const double speed = m_conveyor.speed();
    const double x = m_conveyor.leftEdge(occurrence, t);
    // From x = 500 with a slot of 137 the trip is 637 points, or 15.925 s of track time at 40
    // points per second. An occurrence already past its end gets no slide.
    const double duration = (occurrence.width + x) / speed;
    if (duration > 0) {
        BasicAnimation scroll("position.x", x, -occurrence.width, duration);
        scroll.beginTime = t;
        scroll.timingFunction = TimingFunction::linear();
        scroll.fillMode = FillMode::both;
        scroll.removedOnCompletion = false;
        layer->root()->addAnimation(scroll, scrollKey);
    }

    // A pulse that found no layer earlier plays on the first one made for its item, then is
    // forgotten. The entry time may already have passed, as for a seeded item in mid-strip, so the
    // start is never before `t`.
    const auto pending = m_pendingPulses.find(occurrence.itemID);
    if (pending != m_pendingPulses.end() && t < pending->second.expires && speed > 0) {
        layer->pulse(std::max(t, entryTime(occurrence)), m_rate);
        m_pendingPulses.erase(pending);
    }
    m_layers[occurrence.serial] = std::move(layer);
}

// ItemLayer does not detach its root when destroyed, so the root leaves the track before the entry
// is erased. Occurrences for which `addLayer` made no layer are skipped.
void MarqueeRenderer::removeLayers(const std::vector<Conveyor::Occurrence>& occurrences) {
    for (const auto& occurrence : occurrences) {
        const auto found = m_layers.find(occurrence.serial);
        if (found == m_layers.end())
            continue;
        Transaction::withoutActions([&] { found->second->root()->removeFromSuperlayer(); });
        m_layers.erase(found);
    }
}

// Turns the distance the tail still has to travel into a real delay. With a strip of 500 and a
// tail at 1220, 600 points remain, or 15 s of track time; at a rate of 1.5 that is 10 real seconds
// with a leeway of 1 s. The old timer goes first, so no path out of here leaves a stale one armed.
void MarqueeRenderer::scheduleRefill() {
    m_refillTimer.reset();
    if (m_isPaused || !(m_rate > 0))
        return;
    const double t1 = trackTime();
    const double speed = m_conveyor.speed();
    if (!(speed > 0))
        return;
    const double tail = m_conveyor.tailEdge(t1);
    double distance = std::max(0.0, tail - (m_size.width + refillMargin));
    if (distance <= 0 && m_starved) {
        // Nothing more to place: wake once more only to clear the band after its
        // last occurrence has left, then stay idle until new content comes.
        if (m_conveyor.occurrences().empty())
            return;
        distance = std::max(0.0, tail);
    }
    const double wait = distance / speed;
    const double t2 = trackTime();
    // Subtracts the track time that passed since `t1`, then divides by the rate to get real
    // seconds. The minimum keeps a tail already inside the margin from re-arming the timer without
    // a pause.
    const double delay = std::max((t1 + wait - t2) / m_rate, minimumRefillDelay);
    // A tenth of the wait, at least 100 ms, in whole milliseconds.
    const double leeway = std::floor(std::max(delay * 100, minimumRefillLeeway * 1000)) / 1000;
    m_refillTimer = m_timers.oneShot(delay, leeway, [this] { tick(); });
}

void MarqueeRenderer::tick() {
    if (m_isPaused)
        return;
    const double t = trackTime();
    removeLayers(m_conveyor.removeExited(t));
    fill(t, false);
    scheduleRefill();
}

// A seed needs its slot, so `update` must have recorded the item before; an unknown seed is
// ignored and the band starts as if none was given. The rebase makes `t` the conveyor's reference
// time before `x` is used as the position at that moment.
void MarqueeRenderer::start(const std::optional<std::string>& seedingItem, std::optional<double> x,
                            bool nextEntersFromEdge) {
    const double t = trackTime();
    if (seedingItem && x) {
        if (const auto width = slot(*seedingItem)) {
            m_conveyor.rebase(t);
            const auto occurrence = m_conveyor.append(*seedingItem, *x, *width);
            addLayer(occurrence, t);
        }
    }
    fill(t, nextEntersFromEdge);
    scheduleRefill();
}

void MarqueeRenderer::setSpeed(double speed) {
    const double rate = speed / trackSpeed;
    if (rate == m_rate)
        return;
    m_rate = rate;
    if (m_isPaused)
        return;
    setTrackRate(rate);
    // The armed delay was worked out for the old rate, so it has to be computed again.
    scheduleRefill();
}

// Pausing sets the track's rate to 0 but keeps `m_rate` for resuming. The flag changes before
// `tick`, which returns at once while it is set; that `tick` also re-arms the timer.
void MarqueeRenderer::setPaused(bool paused) {
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    if (paused) {
        setTrackRate(0);
        m_refillTimer.reset();
    } else {
        setTrackRate(m_rate);
        tick();
    }
}

// Tries three places in turn: each visible copy flashes now, otherwise the next copy to come
// flashes as it enters, otherwise the pulse waits for `addLayer`.
void MarqueeRenderer::applyPulses(const std::vector<ChangeDetector::Pulse>& pulses, double t) {
    const auto visible = m_conveyor.visible(t);
    const double speed = m_conveyor.speed();
    for (const auto& pulse : pulses) {
        bool onScreen = false;
        for (const auto& occurrence : visible) {
            if (occurrence.itemID != pulse.itemID)
                continue;
            onScreen = true;
            if (const auto found = m_layers.find(occurrence.serial); found != m_layers.end())
                found->second->pulse(t, m_rate);
        }
        if (onScreen)
            continue;
        // The first occurrence still to come; one that has already left the strip
        // (and waits for the next tick to be cleared) could only flash unseen.
        const auto& all = m_conveyor.occurrences();
        const auto coming = std::find_if(all.begin(), all.end(), [&](const Conveyor::Occurrence& o) {
            return o.itemID == pulse.itemID && m_conveyor.leftEdge(o, t) + o.width > 0;
        });
        if (coming != all.end() && speed > 0) {
            if (const auto found = m_layers.find(coming->serial); found != m_layers.end()) {
                found->second->pulse(entryTime(*coming), m_rate);
                continue;
            }
        }
        // The expiry is in track time: at a rate of 1.5, 30 s become 45 s on that clock, and a
        // pause does not use them up. A newer pulse replaces one waiting for the same item.
        m_pendingPulses[pulse.itemID] = {pulse, t + pendingPulseLife * m_rate};
    }
    std::erase_if(m_pendingPulses, [&](const auto& entry) {
        return !(entry.second.expires > t) || !m_items.contains(entry.first);
    });
}

// Drops the occurrences that have not entered yet and refills behind those that remain, so new
// order, widths and promotions take effect without disturbing what is on screen.
void MarqueeRenderer::rebuildUnseen(double t) {
    removeLayers(m_conveyor.removeUnseen(t));
    fill(t, false);
}

void MarqueeRenderer::update(const std::vector<TickerItem>& items,
                             const std::vector<ChangeDetector::Pulse>& pulses,
                             const std::optional<TickerItem>& interlude, bool startIfEmpty) {
    const double t = trackTime();
    std::vector<const TickerItem*> all;
    for (const auto& item : items)
        all.push_back(&item);
    if (interlude)
        all.push_back(&*interlude);

    // Items placed on the strip are drawn now; the others are measured only,
    // since a price may change several times before it comes round.
    std::unordered_set<std::string_view> placed;
    // The set holds views of the ids, not copies, so it must not be used once the conveyor's
    // occurrences change.
    for (const auto& occurrence : m_conveyor.occurrences())
        placed.insert(occurrence.itemID);
    bool changed = false;
    for (const TickerItem* item : all) {
        const double width = placed.contains(item->id)
                                 ? m_renders->render(item->text.line, std::nullopt).size.width
                                 : m_renders->width(item->text.line);
        const auto room = m_capacity.find(item->id);
        if (room == m_capacity.end()) {
            // With a slack of 10, a width of 100 gives a room of 110, which is kept for widths
            // from 90 to 110. A width of 111 sets it to 121 and one of 89 to 99, and both cause a
            // rebuild. A new item is noticed by the comparison of order and interlude below.
            m_capacity[item->id] = width + m_slack;
        } else if (width > room->second || width < room->second - 2 * m_slack) {
            room->second = width + m_slack;
            changed = true;
        }
        // A dot that appears or goes changes the slot by 11 points. This comparison needs the old
        // items, so it comes before `m_items` is replaced.
        if (const auto old = m_items.find(item->id);
            old != m_items.end() && old->second.dot.has_value() != item->dot.has_value())
            changed = true;
    }

    std::vector<std::string> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(item.id);
    std::optional<std::string> interludeID;
    if (interlude)
        interludeID = interlude->id;
    if (order != m_queue.order || interludeID != m_queue.interlude)
        changed = true;

    std::unordered_map<std::string, TickerItem> byID;
    for (const TickerItem* item : all)
        byID.try_emplace(item->id, *item); // an item of the list wins over the interlude
    m_items = std::move(byID);
    m_queue.order = std::move(order);
    m_queue.interlude = std::move(interludeID);
    // An item that leaves loses its room, so it is measured afresh if it returns.
    std::erase_if(m_capacity, [&](const auto& entry) { return !m_items.contains(entry.first); });

    bool unseen = false;
    for (const auto& occurrence : m_conveyor.occurrences()) {
        const auto layer = m_layers.find(occurrence.serial);
        const auto item = m_items.find(occurrence.itemID);
        // Copies of an item that is no longer listed keep their last look until they leave or are
        // rebuilt.
        if (layer == m_layers.end() || item == m_items.end())
            continue;
        ItemLayer& itemLayer = *layer->second;
        const bool sameDot = item->second.dot.has_value() == itemLayer.hasDot();
        const RenderedText render = m_renders->render(item->second.text.line, std::nullopt);
        // Compares with the room this layer was built with, which may differ from the new one in
        // `m_capacity`.
        if (render.size.width <= itemLayer.textCapacity() && sameDot) {
            itemLayer.update(item->second, render);
        } else if (m_conveyor.leftEdge(occurrence, t) >= m_size.width) {
            unseen = true;
        } else {
            // On screen or gone by: keep the slot, show the text cut to fit it.
            const RenderedText cut = m_renders->render(item->second.text.line, itemLayer.textCapacity());
            // If the dot appeared or went, a layer that has already entered keeps its old content,
            // since `update` cannot add or remove a dot.
            if (cut.size.width <= itemLayer.textCapacity() && sameDot)
                itemLayer.update(item->second, cut);
        }
    }

    std::unordered_set<std::string> visible;
    for (const auto& occurrence : m_conveyor.visible(t))
        visible.insert(occurrence.itemID);
    bool promoted = false;
    // Only major pulses of known items that are not visible are promoted. An id already waiting is
    // not added twice but still causes a rebuild, so that it can enter next.
    for (const auto& pulse : pulses) {
        if (!pulse.isMajor || visible.contains(pulse.itemID) || !m_items.contains(pulse.itemID))
            continue;
        auto& promotions = m_queue.promotions;
        if (std::find(promotions.begin(), promotions.end(), pulse.itemID) == promotions.end())
            promotions.push_back(pulse.itemID);
        promoted = true;
    }

    // The content and promotions are kept for a later `start`, but these pulses are not played or
    // stored.
    if (!startIfEmpty && m_conveyor.occurrences().empty())
        return;
    // Rebuilding comes before `applyPulses`, so pulses go to the layers that will stay and not to
    // ones about to be removed.
    if (changed || unseen || promoted)
        rebuildUnseen(t);
    if (m_conveyor.occurrences().empty())
        fill(t, false);
    applyPulses(pulses, t);
    m_renders->sweep();
    scheduleRefill();
}

// Tests the presentation frames, because a layer's own position is already the end of its slide.
// One `now` serves both the conversion and the frames, so they agree while the band moves. A frame
// covers the whole slot, so the dot's room and the separator gap count as the item.
std::optional<std::string> MarqueeRenderer::itemID(Point point, const Layer* layer) const {
    const double now = currentMediaTime();
    const Point inTrack = m_track->convertPoint(point, layer, now);
    for (const auto& [serial, itemLayer] : m_layers)
        if (itemLayer->root()->presentation(now).frame().contains(inTrack))
            return itemLayer->itemID();
    return std::nullopt;
}

void MarqueeRenderer::tearDown() {
    // Stopped first, so that no later `tick` can fill the emptied band again.
    m_refillTimer.reset();
    removeLayers(m_conveyor.removeAll());
}

} // namespace corvane
