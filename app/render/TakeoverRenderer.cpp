/*
 * Stages a takeover in one go: play empties the container, draws both texts, adds the washes and
 * text layers with their animations, and sets two one-shot timers, one for the completion and one
 * for the clean-up. The layers rest at opacity 0 and are visible only through their animations.
 * m_token ties the timers to their play: clear and play raise it, and a step that captured an
 * older value returns without effect.
 */
#include "app/render/TakeoverRenderer.h"

#include "app/render/ItemLayer.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"

namespace corvane {

namespace {

// With the anchor at {0, 0}, position is the corner of the text. The bottomLeft gravity keeps the
// image at its drawn size instead of stretching it to the bounds.
LayerPtr textLayer(const RenderedText& rendered, double scale, Point position) {
    auto layer = Layer::make();
    layer->setAnchorPoint({0, 0});
    layer->setBounds({0, 0, rendered.size.width, rendered.size.height});
    layer->setContents(rendered.image);
    layer->setContentsScale(scale);
    layer->setContentsGravity(ContentsGravity::bottomLeft);
    layer->setPosition(position);
    return layer;
}

} // namespace

TakeoverRenderer::TakeoverRenderer(const TextRasterizer& text, TimerService& timers)
    : m_text(text)
    , m_timers(timers)
    , m_layer(Layer::make()) {}

TakeoverRenderer::~TakeoverRenderer() = default;

Color TakeoverRenderer::accent(std::optional<StatusDot> dot) {
    return ItemLayer::dotColor(dot.value_or(StatusDot::live));
}

void TakeoverRenderer::clear() {
    // Raised in addition to dropping the timers, so a step that should still arrive finds a
    // different token and does nothing.
    ++m_token;
    m_isPlaying = false;
    m_steps.clear();
    Transaction::withoutActions([&] { m_layer->removeAllSublayers(); });
}

void TakeoverRenderer::cancel() {
    clear();
}

void TakeoverRenderer::play(const Takeover& takeover, const Rect& leftWing, const Rect& rightWing,
                            double scale, std::function<void()> completion) {
    clear();
    m_isPlaying = true;
    const uint64_t token = ++m_token;
    const Color color = accent(takeover.dot);
    // Gives both wings non-negative sizes, which the width limits and edge positions below rely
    // on.
    const Rect left = leftWing.standardized();
    const Rect right = rightWing.standardized();

    // The inset is taken off both ends, so a 100-point wing leaves 92 for the text. Neither text
    // is opaque, which lets the wash show through.
    const RenderedText title = m_text.render(
        {{takeover.title, TextSegment::Emphasis::primary}}, left.height(), scale,
        {.maxWidth = left.width() - 2 * textInset, .font = titleFont, .color = color, .opaque = false});
    const RenderedText detail = m_text.render(takeover.detail, left.height(), scale,
                                              {.maxWidth = right.width() - 2 * textInset, .opaque = false});
    // One start time for all the animations, in the container's own time, keeps both wings in
    // step.
    const double t0 = m_layer->localTime(currentMediaTime());

    Transaction::withoutActions([&] {
        // The wash is strongest at the notch on both sides.
        for (const bool isLeft : {true, false}) {
            auto wash = GradientLayer::make();
            wash->setFrame(isLeft ? left : right);
            wash->setColors({color.withAlpha(washAlpha), color.withAlpha(0)});
            wash->setStartPoint(isLeft ? Point{1, 0.5} : Point{0, 0.5});
            wash->setEndPoint(isLeft ? Point{0, 0.5} : Point{1, 0.5});
            wash->setOpacity(0);
            m_layer->addSublayer(wash);
            KeyframeAnimation flare;
            flare.keyPath = "opacity";
            // Peaks after a quarter of 0.9 s, about 0.23 s, and dies away over the remaining 0.68
            // s.
            flare.values = {0.0, 1.0, 0.0};
            flare.keyTimes = {0, 0.25, 1};
            flare.timingFunctions = {TimingFunction::easeOut(), TimingFunction::easeOut()};
            flare.duration = washDuration;
            flare.beginTime = t0;
            flare.fillMode = FillMode::backwards;
            wash->addAnimation(flare, "wash");
        }

        // Set against the wing's inner edge: a 60-point title in a wing ending at 100 starts at
        // 100 - 4 - 60 = 36.
        const auto titleLayer =
            textLayer(title, scale, {left.maxX() - textInset - title.size.width, left.minY()});
        const auto detailLayer = textLayer(detail, scale, {right.minX() + textInset, right.minY()});
        // Both come out from the notch side: the title from the right, the detail from the left.
        for (const auto& [layer, direction] : {std::pair{titleLayer, 1.0}, std::pair{detailLayer, -1.0}}) {
            layer->setOpacity(0);
            m_layer->addSublayer(layer);
            KeyframeAnimation fade;
            fade.keyPath = "opacity";
            // Over 4.05 s the text is fully visible at about 0.32 s, holds until about 3.77 s and
            // is gone at the end. The delay of 0.15 s puts the start of the fade-out near 3.92 s
            // after play.
            fade.values = {0.0, 1.0, 1.0, 0.0};
            fade.keyTimes = {0, 0.08, 0.93, 1};
            fade.timingFunctions = {TimingFunction::easeOut(), TimingFunction::easeOut(),
                                    TimingFunction::easeOut()};
            fade.duration = fadeDuration;
            fade.beginTime = t0 + textDelay;
            // Holds the first value during the delay; the slide needs the same, or the text would
            // wait at its final place and then jump.
            fade.fillMode = FillMode::backwards;
            layer->addAnimation(fade, "fade");
            BasicAnimation slide("transform.translation.x", direction * slideDistance, 0.0, slideDuration);
            slide.beginTime = t0 + textDelay;
            slide.fillMode = FillMode::backwards;
            slide.timingFunction = TimingFunction::easeOut();
            layer->addAnimation(slide, "slide");
        }
    });

    // Due at 4.2 - 0.28 = 3.92 s, just as the texts begin to fade out.
    m_steps.push_back(m_timers.oneShot(playLength - completionLead, 0, [this, token, completion] {
        if (m_token != token)
            return;
        // Cleared before the callback, so isPlaying is already false when it runs.
        m_isPlaying = false;
        if (completion)
            completion();
    }));
    // Due at 4.25 s, after the text fades end at 4.2 s, so no layer is removed while still
    // visible.
    m_steps.push_back(m_timers.oneShot(playLength + cleanupDelay, 0, [this, token] {
        if (m_token != token)
            return;
        m_isPlaying = false;
        Transaction::withoutActions([&] { m_layer->removeAllSublayers(); });
    }));
}

} // namespace corvane
