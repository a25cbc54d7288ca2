/*
 * Decides which item both wings show and passes the choice to two pagers that are left still or
 * pinned, so neither turns a page by itself. `update`, `setMode` and the repeating timer each
 * settle `m_currentID` first and then pin both pagers to it, which keeps the halves in step. The
 * items, the promotion queue and the interlude are kept here and consulted for every choice.
 * Pausing drops the timer but leaves the current id and the queue as they are.
 */
#include "app/render/WingsRenderer.h"

#include <algorithm>

namespace corvane {

namespace {

TextLine primary(const std::string& text) {
    return {{text, TextSegment::Emphasis::primary}};
}

} // namespace

// The pagers take the `timers` parameter because `m_timers` is declared after them and is not yet
// bound while they are built. `renders` and `measure` are passed without a move, since both pagers
// need them.
WingsRenderer::WingsRenderer(Size leftSize, Size rightSize, Mode mode, std::shared_ptr<RenderCache> renders,
                             PagerRenderer::Measure measure, TimerService& timers)
    : m_left(std::make_unique<PagerRenderer>(
          leftSize, Mode::still(), renders, true, PagerRenderer::Alignment::trailing, false,
          [](const TickerItem& item) { return std::vector<TextLine>{primary(item.text.label)}; }, measure,
          timers))
    , m_right(std::make_unique<PagerRenderer>(
          rightSize, Mode::still(), renders, false, PagerRenderer::Alignment::leading, false,
          [](const TickerItem& item) { return std::vector<TextLine>{primary(item.text.value)}; }, measure,
          timers))
    , m_mode(std::move(mode))
    , m_timers(timers) {}

WingsRenderer::~WingsRenderer() = default;

bool WingsRenderer::isItem(const std::string& id) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const TickerItem& item) { return item.id == id; });
}

std::optional<std::string> WingsRenderer::chooseID() const {
    if (m_items.empty())
        return std::nullopt;
    if (m_mode.is<Mode::Page>()) {
        // The interlude is not in `m_items`, so without this check an update arriving while it
        // shows would jump to the first item.
        if (m_interlude && m_currentID == m_interlude->id)
            return m_currentID;
        if (m_currentID && isItem(*m_currentID))
            return m_currentID;
        return m_items.front().id;
    }
    // A pinned id that is missing or no longer listed falls through to the first item.
    if (const auto* pinned = m_mode.as<Mode::Pinned>())
        if (pinned->id && isItem(*pinned->id))
            return pinned->id;
    return m_items.front().id;
}

void WingsRenderer::pinBoth() {
    m_left->setMode(Mode::pinned(m_currentID));
    m_right->setMode(Mode::pinned(m_currentID));
}

void WingsRenderer::setMode(const Mode& mode) {
    if (mode == m_mode)
        return;
    // The mode is stored first because both `chooseID` and `scheduleTimer` read it.
    m_mode = mode;
    m_currentID = chooseID();
    pinBoth();
    scheduleTimer();
}

void WingsRenderer::update(const std::vector<TickerItem>& items,
                           const std::vector<ChangeDetector::Pulse>& pulses) {
    m_items = items;
    if (m_mode.is<Mode::Page>())
        for (const auto& pulse : pulses)
            if (pulse.isMajor && pulse.itemID != m_currentID &&
                std::find(m_promoted.begin(), m_promoted.end(), pulse.itemID) == m_promoted.end())
                m_promoted.push_back(pulse.itemID);
    m_currentID = chooseID();

    std::vector<TickerItem> listed = items;
    // The pagers need the interlude in their list to be pinned to it; `m_items` stays without it,
    // so `advance` can tell where a pass ends.
    if (m_interlude)
        listed.push_back(*m_interlude);
    for (PagerRenderer* wing : {m_left.get(), m_right.get()}) {
        wing->setMode(Mode::pinned(m_currentID)); // nothing when already pinned there
        wing->update(listed, pulses);
    }
    // A running timer is left alone, so frequent updates do not keep postponing the next page.
    if (!m_timer)
        scheduleTimer();
}

void WingsRenderer::advance() {
    if (m_items.empty())
        return;
    // Queued ids may have left the list since their pulse, or never been in it.
    std::erase_if(m_promoted, [&](const std::string& id) { return !isItem(id); });
    if (!m_promoted.empty()) {
        m_currentID = m_promoted.front();
        m_promoted.erase(m_promoted.begin());
    } else {
        // With items A, B, C and interlude Q, C leads to Q; Q is not found here, so A follows. A
        // promotion moves the position too: going from A to a promoted C skips B in that pass.
        const auto at = std::find_if(m_items.begin(), m_items.end(),
                                     [&](const TickerItem& item) { return item.id == m_currentID; });
        if (at == m_items.end())
            m_currentID = m_items.front().id;
        else if (m_interlude && at + 1 == m_items.end())
            m_currentID = m_interlude->id;
        else
            m_currentID = (at + 1 == m_items.end() ? m_items.front() : *(at + 1)).id;
    }
    pinBoth();
}

void WingsRenderer::scheduleTimer() {
    m_timer.reset();
    const auto* page = m_mode.as<Mode::Page>();
    if (m_isPaused || !page)
        return;
    m_timer = m_timers.repeating(page->interval, pageLeeway, [this] { advance(); });
}

void WingsRenderer::setPaused(bool paused) {
    if (paused == m_isPaused)
        return;
    // Set before `scheduleTimer`, which starts nothing while the flag is true. Resuming begins a
    // full interval, not the rest of the interrupted one.
    m_isPaused = paused;
    m_left->setPaused(paused);
    m_right->setPaused(paused);
    if (paused)
        m_timer.reset();
    else
        scheduleTimer();
}

void WingsRenderer::tearDown() {
    m_timer.reset();
    m_left->tearDown();
    m_right->tearDown();
}

} // namespace corvane
