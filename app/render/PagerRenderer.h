#pragma once

#include "app/render/ItemLayer.h"
#include "app/render/RenderCache.h"
#include "engine/async/TimerService.h"
#include "engine/base/CaseAccess.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/TickerItem.h"
#include "platform/layers/Layer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane {

// One item of a row at a time in a fixed strip: its dot and text, and where
// there is room a line of its details, at the centre, the leading or the
// trailing edge. In page mode it turns to the next item every interval, lets
// items that had a big moment jump the queue and shows the interlude item once
// after each pass; pinned, it holds one item; still, the first. When the strip
// is too narrow for an item's full line it tries shorter candidate texts.
// Changes of item crossfade over 0.35 s; an item whose look is unchanged is
// updated in place without animation.
//
// The owner positions `container()` and adds it to its own layer. The size is
// fixed for the pager's life. Main thread only; the timer service and the render
// cache (which may be shared with another pager) must outlive the pager, whose
// page timer ends with it.
class PagerRenderer {
public:
    struct Mode : CaseAccess<Mode> {
        // Advance every interval (seconds).
        struct Page {
            double interval = 0;
            bool operator==(const Page&) const = default;
        };
        // Hold the item with this id (the first item when absent or not listed).
        struct Pinned {
            std::optional<std::string> id;
            bool operator==(const Pinned&) const = default;
        };
        // Hold the first item.
        struct Still {
            bool operator==(const Still&) const = default;
        };

        using Value = std::variant<Page, Pinned, Still>;
        Value value;

        Mode(Page v)
            : value(v) {}
        Mode(Pinned v)
            : value(std::move(v)) {}
        Mode(Still v)
            : value(v) {}

        static Mode page(double interval) { return Page{interval}; }
        static Mode pinned(std::optional<std::string> id) { return Pinned{std::move(id)}; }
        static Mode still() { return Still{}; }

        bool operator==(const Mode&) const = default;
    };

    enum class Alignment { centre, leading, trailing };

    // The texts to try for an item, most preferred first.
    using Candidates = std::function<std::vector<TextLine>(const TickerItem&)>;
    // A line's width in points as the rasteriser draws it at the cache's scale
    // (rounded up to a device pixel), measured without drawing.
    using Measure = std::function<double(const TextLine&)>;

    static constexpr double dotAllowance = ItemLayer::dotAllowance;
    // Distance from the strip's edge with leading or trailing alignment.
    static constexpr double edgeInset = 4;
    // Between the item and its detail line.
    static constexpr double detailGap = 18;
    // Left free at the outer side of a detail line.
    static constexpr double detailOuterInset = 4;
    static constexpr double fadeDuration = 0.35;
    static constexpr double pageLeeway = 0.2;

    PagerRenderer(Size size, Mode mode, std::shared_ptr<RenderCache> renders, bool showsDot,
                  Alignment alignment, bool showsDetail, Candidates candidates, Measure measure,
                  TimerService& timers);
    ~PagerRenderer();
    PagerRenderer(const PagerRenderer&) = delete;
    PagerRenderer& operator=(const PagerRenderer&) = delete;

    const LayerPtr& container() const { return m_container; }

    // The item shown once between passes in page mode; set before `update`.
    void setInterlude(std::optional<TickerItem> interlude) { m_interlude = std::move(interlude); }
    const std::optional<TickerItem>& interlude() const { return m_interlude; }

    const Mode& mode() const { return m_mode; }
    // A new mode shows the item it chooses (with a fade when it changes) and
    // restarts the page timer (none unless paging). The same mode does nothing.
    void setMode(const Mode& mode);

    // New content: queues the off-screen items of major pulses (paging), shows
    // the chosen item (in place when its look is unchanged), plays the first
    // pulse of the shown item and starts the page timer if there is none.
    void update(const std::vector<TickerItem>& items, const std::vector<ChangeDetector::Pulse>& pulses);

    // Pausing stops the page timer; resuming starts it afresh with a full interval.
    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }

    // Stops the timer and takes the shown layers out of the container.
    void tearDown();

    // What is on screen.
    const ItemLayer* current() const { return m_current.get(); }
    const ItemLayer* currentDetail() const { return m_currentDetail.get(); }
    std::optional<std::string> currentID() const;
    const std::vector<std::string>& promoted() const { return m_promoted; }
    bool hasTimer() const { return m_timer != nullptr; }

private:
    std::optional<TickerItem> choose(bool advancing);
    void show(const std::optional<TickerItem>& item, bool animated);
    void advance();
    void scheduleTimer();
    double snap(double x) const;
    std::unique_ptr<ItemLayer> place(const TickerItem& item, const RenderedText& render, double x,
                                     bool fadingIn, double opacity);
    void fadeIn(const ItemLayer& layer, double target);
    static void fadeOut(std::unique_ptr<ItemLayer> layer);

    LayerPtr m_container;
    Size m_size;
    Mode m_mode;
    std::vector<TickerItem> m_items;
    std::unique_ptr<ItemLayer> m_current;
    std::optional<RenderedText> m_currentRender;
    std::vector<std::string> m_promoted;
    TimerService::TimerPtr m_timer;
    std::shared_ptr<RenderCache> m_renders;
    TimerService& m_timers;
    bool m_isPaused = false;
    Candidates m_candidates;
    Measure m_measure;
    bool m_showsDot;
    Alignment m_alignment;
    bool m_showsDetail;
    std::unique_ptr<ItemLayer> m_currentDetail;
    std::optional<RenderedText> m_currentDetailRender;
    std::optional<TickerItem> m_interlude;
};

} // namespace corvane
