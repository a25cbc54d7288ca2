/*
 * Shows one ticker item at a time: choose picks it for the current mode, and show lays out its
 * text and optional detail, then either refreshes the layers in place or replaces them with a
 * crossfade. Content updates and mode changes call choose(false), which keeps the shown page where
 * it can, while the page timer calls choose(true), which moves on. The queue m_promoted links the
 * two paths: update fills it and an advancing choose drains it. m_current, m_currentDetail and
 * their renders describe what is on screen and change together.
 */
#include "app/render/PagerRenderer.h"

#include "app/render/DetailFitter.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

const std::string fadeKey = "fade";

// Works on its own copy, so the caller's item keeps its dot. Detail layers use it too, since the
// dot belongs to the main text alone.
TickerItem withoutDot(TickerItem item) {
    item.dot.reset();
    return item;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Nothing is shown and no timer runs yet; both wait for update or a change of mode. The anchor at
// {0, 0} lets the owner position the container by its corner.
PagerRenderer::PagerRenderer(Size size, Mode mode, std::shared_ptr<RenderCache> renders, bool showsDot,
                             Alignment alignment, bool showsDetail, Candidates candidates, Measure measure,
                             TimerService& timers)
    : m_container(Layer::make())
    , m_size(size)
    , m_mode(std::move(mode))
    , m_renders(std::move(renders))
    , m_timers(timers)
    , m_candidates(std::move(candidates))
    , m_measure(std::move(measure))
    , m_showsDot(showsDot)
    , m_alignment(alignment)
    , m_showsDetail(showsDetail) {
    Transaction::withoutActions([&] {
        m_container->setBounds({0, 0, size.width, size.height});
        m_container->setAnchorPoint({0, 0});
        m_container->setMasksToBounds(true);
    });
}

PagerRenderer::~PagerRenderer() = default;

// The id can be that of the interlude, which need not be in m_items.
std::optional<std::string> PagerRenderer::currentID() const {
    return m_current ? std::optional(m_current->itemID()) : std::nullopt;
}

// Rounds to a whole device pixel. At scale 2, 10.3 becomes 20.6, rounds to 21 and gives 10.5.
double PagerRenderer::snap(double x) const {
    const double scale = m_renders->scale();
    return std::round(x * scale) / scale;
}

void PagerRenderer::setMode(const Mode& mode) {
    if (mode == m_mode)
        return;
    // Stored first, because choose and scheduleTimer both read m_mode.
    m_mode = mode;
    show(choose(false), true);
    scheduleTimer();
}

void PagerRenderer::update(const std::vector<TickerItem>& items,
                           const std::vector<ChangeDetector::Pulse>& pulses) {
    m_items = items;
    if (m_mode.is<Mode::Page>()) {
        // Taken before the new content is shown: the item already on screen needs no promotion,
        // and an id already waiting is not queued twice.
        const auto shown = currentID();
        for (const auto& pulse : pulses)
            if (pulse.isMajor && pulse.itemID != shown && !contains(m_promoted, pulse.itemID))
                m_promoted.push_back(pulse.itemID);
    }
    // choose(false) keeps the current page, so new content does not turn it unless the shown item
    // has left the list.
    show(choose(false), true);
    if (m_current) {
        const auto pulse = std::find_if(pulses.begin(), pulses.end(), [&](const ChangeDetector::Pulse& p) {
            return p.itemID == m_current->itemID();
        });
        if (pulse != pulses.end())
            m_current->pulse(m_container->localTime(currentMediaTime()), 1);
    }
    // Comes after show, so the texts it has just asked for are marked as used and survive.
    m_renders->sweep();
    // A running timer is left alone; restarting it here would let frequent updates put off the
    // page turn for ever.
    if (!m_timer)
        scheduleTimer();
}

// Picks the item to show and returns a copy, or nothing for an empty list. In page mode with items
// A and B and interlude I, advancing gives A, B, I, A; without advancing the shown item is
// returned again with its newest content.
std::optional<TickerItem> PagerRenderer::choose(bool advancing) {
    if (m_items.empty())
        return std::nullopt;
    if (m_mode.is<Mode::Still>())
        return m_items.front();
    if (const auto* pinned = m_mode.as<Mode::Pinned>()) {
        if (pinned->id)
            for (const auto& item : m_items)
                if (item.id == *pinned->id)
                    return item;
        return m_items.front();
    }

    const auto shown = currentID();
    const auto at = [&]() -> std::optional<size_t> {
        if (!shown)
            return std::nullopt;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].id == *shown)
                return i;
        return std::nullopt;
    }();
    // Handled before the index and the queue, so the interlude is followed by the first item and
    // promoted items wait for a later turn.
    if (m_interlude && shown == m_interlude->id)
        return advancing ? std::optional(m_items.front()) : m_interlude;
    if (!advancing && at)
        return m_items[*at];
    // Ids whose items have left the list are dropped first, so the lookup below finds an item for
    // the id it takes.
    std::erase_if(m_promoted, [&](const std::string& id) {
        return std::none_of(m_items.begin(), m_items.end(),
                            [&](const TickerItem& item) { return item.id == id; });
    });
    // Paging later goes on from the promoted item's own place. With A to D and no interlude, if A
    // is shown and D is promoted, D comes next and then A, skipping B and C.
    if (advancing && !m_promoted.empty()) {
        const std::string id = m_promoted.front();
        m_promoted.erase(m_promoted.begin());
        for (const auto& item : m_items)
            if (item.id == id)
                return item;
    }
    if (at) {
        if (!advancing)
            return m_items[*at];
        // The last item is followed by the interlude when there is one; otherwise the modulo below
        // wraps to the first. A lone item without an interlude follows itself.
        if (m_interlude && *at == m_items.size() - 1)
            return m_interlude;
        return m_items[(*at + 1) % m_items.size()];
    }
    // Nothing is shown yet, or the shown item is no longer listed.
    return m_items.front();
}

void PagerRenderer::advance() {
    show(choose(true), true);
}

void PagerRenderer::scheduleTimer() {
    // Dropped before the checks, so leaving page mode also ends the old timer.
    m_timer.reset();
    const auto* page = m_mode.as<Mode::Page>();
    if (m_isPaused || !page)
        return;
    // The callback holds a plain this; the timer handle is a member and goes with the pager.
    m_timer = m_timers.repeating(page->interval, pageLeeway, [this] { advance(); });
}

void PagerRenderer::setPaused(bool paused) {
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    if (paused)
        m_timer.reset();
    else
        scheduleTimer();
}

// Lays the item out from its measured widths, then compares the result with what is on screen to
// decide between an update in place and new layers.
void PagerRenderer::show(const std::optional<TickerItem>& chosen, bool animated) {
    if (!chosen) {
        fadeOut(std::move(m_current));
        fadeOut(std::move(m_currentDetail));
        m_currentRender.reset();
        m_currentDetailRender.reset();
        return;
    }
    const TickerItem item = m_showsDot ? *chosen : withoutDot(*chosen);
    const double width = m_size.width;
    const double dot = item.dot ? dotAllowance : 0;
    const double available = width - dot;

    TextLine text = item.text.line;
    if (m_candidates) {
        // Takes the first candidate that fits beside the dot. When none fits, the last one is used
        // and the width limit given to render truncates it.
        const auto candidates = m_candidates(item);
        if (!candidates.empty()) {
            const auto fits = std::find_if(candidates.begin(), candidates.end(), [&](const TextLine& line) {
                return m_measure(line) <= available;
            });
            text = fits != candidates.end() ? *fits : candidates.back();
        }
    }
    const RenderedText render = m_renders->render(text, available);
    const double textWidth = render.size.width;
    const double used = dot + textWidth;
    // Example for the cases below: a 200-point strip with 120 points of text and no dot leaves 80
    // free, so x is 40 centred, 4 leading and 76 trailing. With only 2 points free, leading gives
    // 2 and trailing 0, which keeps the text inside the strip.
    const double free = width - used;

    double x = 0;
    switch (m_alignment) {
    case Alignment::centre:
        x = free * 0.5;
        break;
    case Alignment::leading:
        x = std::min(edgeInset, free);
        break;
    case Alignment::trailing:
        x = std::max(0.0, free - edgeInset);
        break;
    }
    x = snap(x);

    std::optional<RenderedText> detail;
    double detailX = 0;
    if (m_showsDetail) {
        const auto fit = [&](double budget, bool nearestLast) {
            return DetailFitter::fit(item.text.details, budget, nearestLast, m_measure);
        };
        switch (m_alignment) {
        case Alignment::trailing:
            // With x at 76 the budget is 76 - 18 - 4 = 54. It can be negative, as -22 when x is 0;
            // a detail is drawn only if fit returns a non-empty line. The flag is true here
            // because the end of this line adjoins the item.
            if (const auto line = fit(x - detailGap - detailOuterInset, true); !line.empty()) {
                detail = m_renders->render(line, std::nullopt);
                detailX = snap(x - detailGap - detail->size.width);
            }
            break;
        case Alignment::leading:
            if (const auto line = fit(width - x - used - detailGap - detailOuterInset, false);
                !line.empty()) {
                detail = m_renders->render(line, std::nullopt);
                detailX = snap(used + x + detailGap);
            }
            break;
        case Alignment::centre:
            // The outer inset counts twice because the pair is centred. With 200 and 120 the
            // budget is 54; a detail that fills it moves x from 40 to 4, starts at 142 and ends at
            // 196.
            if (const auto line = fit(width - used - detailGap - 2 * detailOuterInset, false);
                !line.empty()) {
                detail = m_renders->render(line, std::nullopt);
                // Centre the item and its detail as a pair.
                x = snap(std::max(0.0, (width - used - detailGap - detail->size.width) * 0.5));
                detailX = snap(used + x + detailGap);
            }
            break;
        }
    }

    // Comparing widths is enough: the positions depend on the widths, the dot and fixed settings,
    // so equal widths mean nothing has to move and new text can be swapped in place.
    const bool sameDetail =
        (!m_currentDetailRender && !detail) ||
        (m_currentDetailRender && detail && m_currentDetailRender->size.width == detail->size.width);
    if (m_current && m_current->itemID() == item.id && textWidth <= m_current->textCapacity() &&
        m_current->hasDot() == item.dot.has_value() && m_currentRender &&
        m_currentRender->size.width == textWidth && sameDetail) {
        m_current->update(item, render);
        m_currentRender = render;
        if (m_currentDetail && detail)
            m_currentDetail->update(withoutDot(item), *detail);
        m_currentDetailRender = detail;
        return;
    }

    // Read before m_current is replaced. The first item after an empty strip appears at once, with
    // no fade.
    const bool fadingIn = animated && m_current != nullptr;
    const double target = item.isStale ? ItemLayer::staleOpacity : 1;
    auto layer = place(item, render, x, fadingIn, target);
    std::unique_ptr<ItemLayer> detailLayer;
    if (detail)
        detailLayer = place(withoutDot(item), *detail, detailX, fadingIn, target);
    fadeOut(std::move(m_current));
    fadeOut(std::move(m_currentDetail));
    m_current = std::move(layer);
    m_currentRender = render;
    m_currentDetail = std::move(detailLayer);
    m_currentDetailRender = detail;
}

std::unique_ptr<ItemLayer> PagerRenderer::place(const TickerItem& item, const RenderedText& render, double x,
                                                bool fadingIn, double opacity) {
    auto layer = std::make_unique<ItemLayer>(item, render, render.size.width, m_size.height,
                                             m_renders->scale(), false);
    Transaction::withoutActions([&] {
        layer->root()->setPosition({x, m_size.height / 2});
        // A fading layer enters the container invisible, so it does not flash at full strength
        // before fadeIn takes over.
        layer->root()->setOpacity(fadingIn ? 0 : opacity);
        m_container->addSublayer(layer->root());
    });
    if (fadingIn)
        fadeIn(*layer, opacity);
    return layer;
}

void PagerRenderer::fadeIn(const ItemLayer& layer, double target) {
    BasicAnimation fade("opacity", 0.0, target, fadeDuration);
    fade.timingFunction = TimingFunction::easeInEaseOut();
    layer.root()->addAnimation(fade, fadeKey);
    // The animation only covers the way there; the layer's own opacity must be the target for it
    // to stay visible afterwards.
    Transaction::withoutActions([&] { layer.root()->setOpacity(target); });
}

// Accepts null, since show passes the detail whether or not there is one. The ItemLayer ends with
// this call; the completion works on its root layer alone.
void PagerRenderer::fadeOut(std::unique_ptr<ItemLayer> layer) {
    if (!layer)
        return;
    const LayerPtr root = layer->root();
    Transaction transaction;
    // Held weakly: the layer's own animation keeps this completion alive.
    transaction.setCompletion([weak = std::weak_ptr(root)] {
        if (const auto layer = weak.lock())
            layer->removeFromSuperlayer();
    });
    // Starts from the layer's own opacity, so a stale item fades from staleOpacity and not from 1.
    BasicAnimation fade("opacity", root->opacity(), 0.0, fadeDuration);
    fade.timingFunction = TimingFunction::easeInEaseOut();
    root->addAnimation(fade, fadeKey);
    Transaction::withoutActions([&] { root->setOpacity(0); });
}

// Removes the layers without a fade. Those already fading out are left to their completions, and
// m_items and the promoted queue are kept.
void PagerRenderer::tearDown() {
    m_timer.reset();
    Transaction::withoutActions([&] {
        if (m_current)
            m_current->root()->removeFromSuperlayer();
        if (m_currentDetail)
            m_currentDetail->root()->removeFromSuperlayer();
    });
    m_current.reset();
    m_currentDetail.reset();
    m_currentRender.reset();
    m_currentDetailRender.reset();
}

} // namespace corvane
