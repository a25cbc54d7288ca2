#pragma once

#include "app/render/PagerRenderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One item split across the notch: its dot and label on the left wing, pushed
// against the notch, its value on the right wing, pushed against it from the
// other side, so the pair reads as one line. Two pagers pinned to the same item
// do the drawing; the pair keeps the page rhythm, the promotions and the
// interlude itself, so both halves always change together (each with its own
// fade). Neither wing has a shorter fallback or a detail line: a label or value
// too long for its wing is cut with "…".
//
// The owner places the two pagers' containers. Main thread only; the timer
// service and the shared render cache must outlive the wings, whose page timer
// ends with them.
class WingsRenderer {
public:
    using Mode = PagerRenderer::Mode;

    static constexpr double pageLeeway = PagerRenderer::pageLeeway;

    WingsRenderer(Size leftSize, Size rightSize, Mode mode, std::shared_ptr<RenderCache> renders,
                  PagerRenderer::Measure measure, TimerService& timers);
    ~WingsRenderer();
    WingsRenderer(const WingsRenderer&) = delete;
    WingsRenderer& operator=(const WingsRenderer&) = delete;

    PagerRenderer& left() { return *m_left; }
    PagerRenderer& right() { return *m_right; }
    const PagerRenderer& left() const { return *m_left; }
    const PagerRenderer& right() const { return *m_right; }

    // Shown once after the last item of a pass in page mode; set before `update`.
    void setInterlude(std::optional<TickerItem> interlude) { m_interlude = std::move(interlude); }

    const Mode& mode() const { return m_mode; }
    // A new mode pins both wings to the item it chooses and restarts the pair's
    // timer (none unless paging). The same mode does nothing.
    void setMode(const Mode& mode);

    // New content: queues the off-screen items of major pulses (paging), pins both
    // wings to the chosen item and hands them the items (the interlude last) and
    // the pulses; starts the pair's timer if there is none.
    void update(const std::vector<TickerItem>& items, const std::vector<ChangeDetector::Pulse>& pulses);

    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }

    // Stops the timer and tears both pagers down.
    void tearDown();

    const std::optional<std::string>& currentID() const { return m_currentID; }
    const std::vector<std::string>& promoted() const { return m_promoted; }
    bool hasTimer() const { return m_timer != nullptr; }

private:
    std::optional<std::string> chooseID() const;
    bool isItem(const std::string& id) const;
    void pinBoth();
    void advance();
    void scheduleTimer();

    std::unique_ptr<PagerRenderer> m_left;
    std::unique_ptr<PagerRenderer> m_right;
    Mode m_mode;
    std::vector<TickerItem> m_items;
    std::optional<std::string> m_currentID;
    std::vector<std::string> m_promoted;
    TimerService::TimerPtr m_timer;
    TimerService& m_timers;
    bool m_isPaused = false;
    std::optional<TickerItem> m_interlude;
};

} // namespace corvane
