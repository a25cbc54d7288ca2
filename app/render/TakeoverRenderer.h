#pragma once

#include "app/ticker/Takeover.h"
#include "engine/async/TimerService.h"
#include "platform/layers/Color.h"
#include "platform/layers/Layer.h"
#include "platform/text/TextFont.h"
#include "platform/text/TextRasterizer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// Plays a big moment across the two wings of the row beside the notch: a wash
// of the accent colour flares from the notch outwards on both sides, the title
// slides in on the left wing against the notch and the item's text on the right
// wing, both hold for about four seconds and fade out. The completion callback
// runs 3.92 s after `play` and the layers are cleared at 4.25 s; a new `play` or
// a `cancel` clears the container at once and makes every step of earlier
// takeovers do nothing (their completions never run).
//
// The owner places `layer()` in the row. Main thread only; the rasteriser and
// the timer service must outlive the renderer, whose steps end with it.
class TakeoverRenderer {
public:
    static constexpr double washAlpha = 0.55;
    static constexpr double washDuration = 0.9;
    // When the title and detail start, after the wash.
    static constexpr double textDelay = 0.15;
    static constexpr double fadeDuration = 4.05;
    static constexpr double slideDistance = 14;
    static constexpr double slideDuration = 0.45;
    // Room between the texts and the notch, and from the far edge.
    static constexpr double textInset = 4;
    static constexpr double playLength = 4.2;
    // The completion runs this long before the end of the play...
    static constexpr double completionLead = 0.28;
    // ...and the layers are cleared this long after it.
    static constexpr double cleanupDelay = 0.05;
    static constexpr TextFont titleFont{12, TextFont::Weight::heavy};

    TakeoverRenderer(const TextRasterizer& text, TimerService& timers);
    ~TakeoverRenderer();
    TakeoverRenderer(const TakeoverRenderer&) = delete;
    TakeoverRenderer& operator=(const TakeoverRenderer&) = delete;

    // The container of the takeover's layers.
    const LayerPtr& layer() const { return m_layer; }
    // From `play` until the completion step, the clean-up step or a cancel.
    bool isPlaying() const { return m_isPlaying; }

    // Plays `takeover` over the wings `left` and `right` (rectangles in the
    // container's coordinates) at `scale`; `completion` runs on the main thread
    // when the texts are about to vanish, unless another play or a cancel came first.
    void play(const Takeover& takeover, const Rect& left, const Rect& right, double scale,
              std::function<void()> completion);
    // Stops what plays at once; its completion never runs.
    void cancel();

    // The accent of a dot: live (or no dot) red, attention amber, idle grey.
    static Color accent(std::optional<StatusDot> dot);

private:
    void clear();

    const TextRasterizer& m_text;
    TimerService& m_timers;
    LayerPtr m_layer;
    bool m_isPlaying = false;
    uint64_t m_token = 0;
    std::vector<TimerService::TimerPtr> m_steps;
};

} // namespace corvane
