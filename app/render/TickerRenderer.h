#pragma once

#include "app/render/MarqueeRenderer.h"
#include "app/render/PagerRenderer.h"
#include "app/render/RenderCache.h"
#include "app/render/WingsRenderer.h"
#include "app/ticker/TickerMode.h"
#include "engine/async/TimerService.h"
#include "engine/base/CaseAccess.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/TickerItem.h"
#include "platform/layers/Layer.h"
#include "platform/text/TextRasterizer.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane {

// The one object the window talks to for a ticker row. It owns a layer and, in
// it, exactly one presentation of the row's items: a scrolling marquee, a pager
// showing one item at a time, or wings splitting one item across the notch. The
// window describes what it wants with a Configuration and hands over items and
// pulses as the feed delivers; the renderer grades each configuration change by
// cost: nothing for the same configuration, an adjustment in place for a new
// speed, interval or pinned item, a hand-over between marquee and pager for a
// new mode (a crossfade one way, a seamless start of the shown item the other),
// and a rebuild, with a new text cache, only for new geometry, scale or text
// options. It also fades the row in and out, pauses it and finds the item under
// a point.
//
// Main thread only. The rasteriser and the timer service must outlive the
// renderer; everything it starts ends with it.
class TickerRenderer {
public:
    struct Configuration {
        struct Layout : CaseAccess<Layout> {
            // One strip.
            struct Line {
                Rect rect;
                bool operator==(const Line&) const = default;
            };
            // Two strips, one each side of the notch.
            struct Wings {
                Rect left;
                Rect right;
                bool operator==(const Wings&) const = default;
            };

            using Value = std::variant<Line, Wings>;
            Value value;

            Layout(Line v)
                : value(v) {}
            Layout(Wings v)
                : value(v) {}

            static Layout line(Rect rect) { return Line{rect}; }
            static Layout wings(Rect left, Rect right) { return Wings{left, right}; }

            bool operator==(const Layout&) const = default;
        };

        // Where the row is drawn, in the renderer's layer.
        Layout layout = Layout::line({});
        TickerMode mode = TickerMode::scroll;
        // Marquee speed in points per second; on a line, 0 or less holds the
        // first item still.
        double speed = 40;
        // Seconds the pager (or the wings) shows one item.
        double pageInterval = 6;
        // The item held in pinned mode.
        std::optional<std::string> pinnedID;
        // The screen's backing scale; all text is drawn at it.
        double scale = 2;
        PagerRenderer::Alignment alignment = PagerRenderer::Alignment::centre;
        // The pager may fall back to shorter texts when the full line does not fit.
        bool allowsCompactText = false;
        // The pager adds a detail line beside the item where room allows.
        bool showsDetail = false;

        bool operator==(const Configuration&) const = default;
    };

    // The first item of a marquee started full sits this far inside the strip.
    static constexpr double filledStartX = 12;
    static constexpr double crossfadeDuration = 0.35;
    static constexpr double visibilityDuration = 0.18;
    // The text cache of a renderer that has not been configured yet.
    static constexpr double initialScale = 2;
    static constexpr double initialHeight = 22;

    TickerRenderer(const TextRasterizer& text, TimerService& timers);
    ~TickerRenderer();
    TickerRenderer(const TickerRenderer&) = delete;
    TickerRenderer& operator=(const TickerRenderer&) = delete;

    // The container the window hosts.
    const LayerPtr& layer() const { return m_layer; }

    // The item shown once between passes (the quote of the day); reaches the
    // presentation at the next update, rebuild or switch.
    void setInterlude(std::optional<TickerItem> interlude) { m_interlude = std::move(interlude); }
    const std::optional<TickerItem>& interlude() const { return m_interlude; }

    // Applies a configuration, doing only what the change needs (see above).
    void configure(const Configuration& configuration);
    const std::optional<Configuration>& configuration() const { return m_configuration; }

    // The row's items in display order and the latest pulses. Before any
    // configuration the items are only kept for the first build.
    void update(const std::vector<TickerItem>& items, const std::vector<ChangeDetector::Pulse>& pulses);

    // Pauses or resumes the motion and the page timers; kept across rebuilds and
    // hand-overs.
    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }

    // Fades the whole row in or out over 0.18 s from what is on screen, or sets
    // it at once; nothing when the row already has that opacity.
    void setVisible(bool visible, bool animated);

    // Tears the presentation down and builds it anew from the configuration and
    // the items; a marquee starts over, full from the first item.
    void rebuild();

    // The item under `point` (in `layer()`): the one whose on-screen layer holds
    // it with a marquee, the shown item anywhere with a pager, none with wings.
    std::optional<std::string> itemID(Point point) const;

    // The running presentation, if of that kind.
    MarqueeRenderer* marquee() const;
    PagerRenderer* pager() const;
    WingsRenderer* wings() const;
    const std::shared_ptr<RenderCache>& renders() const { return m_renders; }

private:
    struct Presentation {
        bool marquee = false;
        PagerRenderer::Mode mode = PagerRenderer::Mode::still();
    };
    using Active = std::variant<std::monostate, std::shared_ptr<MarqueeRenderer>,
                                std::unique_ptr<PagerRenderer>, std::unique_ptr<WingsRenderer>>;
    using Retiring = std::vector<std::shared_ptr<MarqueeRenderer>>;

    static Presentation map(const Configuration& configuration);
    void tearDownActive();
    void addContainer(const LayerPtr& container, Point origin);
    std::shared_ptr<MarqueeRenderer> makeMarquee(const Rect& rect, double speed);
    std::unique_ptr<PagerRenderer> makePager(const PagerRenderer::Mode& mode, const Rect& rect);
    void startFilled(MarqueeRenderer& marquee);
    void switchToPager(const PagerRenderer::Mode& mode, const Rect& rect);
    void switchToMarquee(double speed, const Rect& rect);
    void applyPause();
    PagerRenderer::Measure measure() const;

    const TextRasterizer& m_text;
    TimerService& m_timers;
    LayerPtr m_layer;
    std::optional<Configuration> m_configuration;
    Active m_active;
    std::vector<TickerItem> m_items;
    std::shared_ptr<RenderCache> m_renders;
    bool m_isPaused = false;
    bool m_needsFilledStart = false;
    std::optional<TickerItem> m_interlude;
    // Marquees fading out after a switch to a pager, torn down when the fade ends.
    std::shared_ptr<Retiring> m_retiring;
};

} // namespace corvane
