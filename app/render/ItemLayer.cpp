/*
 * Builds the layer tree of one item once and afterwards changes only its images, colours and
 * opacity, so the dot, the separator and the room for the text stay where the constructor put
 * them. The constructor ends with `update`, so the first display and later refreshes share one
 * path. `pulse` animates the bright text and the ring, whose own opacity is 0, so both are
 * invisible again once their animations end.
 */
#include "app/render/ItemLayer.h"

#include "app/render/TickerStyle.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

#include <cmath>

namespace corvane {

namespace {

const std::string pulseKey = "pulse";

double textX(bool hasDot) {
    return hasDot ? ItemLayer::dotAllowance : 0;
}

} // namespace

// A value outside the enumeration gets the colour of `live`.
Color ItemLayer::dotColor(StatusDot dot) {
    switch (dot) {
    case StatusDot::live:
        return {1, 0.271, 0.227, 1};
    case StatusDot::attention:
        return {1, 0.624, 0.039, 1};
    case StatusDot::idle:
        return {0.557, 0.557, 0.576, 1};
    }
    return {1, 0.271, 0.227, 1};
}

ItemLayer::ItemLayer(const TickerItem& item, const RenderedText& render, double textCapacity, double height,
                     double scale, bool showSeparator)
    : m_root(Layer::make())
    , m_itemID(item.id)
    , m_textCapacity(textCapacity)
    , m_hasDot(item.dot.has_value())
    , m_dot(ShapeLayer::make())
    , m_ring(ShapeLayer::make())
    , m_text(Layer::make())
    , m_bright(Layer::make())
    , m_separator(ShapeLayer::make()) {
    Transaction::withoutActions([&] {
        const double x = textX(m_hasDot);
        m_root->setAnchorPoint({0, 0.5});
        // With a dot, 100 points of text room and the separator, the root is 11 + 100 + 26 = 137
        // points wide; without the separator it is 111.
        m_root->setBounds({0, 0, x + textCapacity + (showSeparator ? separatorGap : 0), height});
        m_root->setContentsScale(scale);

        // The dot sits on the pixel grid so it stays round and sharp.
        const double dotY = std::round(scale * (height - dotDiameter) * 0.5) / scale;
        const Rect dotFrame{0, dotY, dotDiameter, dotDiameter};
        const Path circle = Path::ellipse({0, 0, dotDiameter, dotDiameter});
        for (const auto& layer : {m_dot, m_ring}) {
            layer->setFrame(dotFrame);
            layer->setPath(circle);
            layer->setContentsScale(scale);
        }
        m_ring->setFillColor(std::nullopt);
        m_ring->setLineWidth(1);
        m_ring->setOpacity(0);

        for (const auto& layer : {m_text, m_bright}) {
            layer->setAnchorPoint({0, 0});
            layer->setContentsScale(scale);
            layer->setContentsGravity(ContentsGravity::bottomLeft);
            layer->setOpaque(true);
        }
        m_bright->setOpacity(0);

        // With a dot and 100 points of text room the centre is at 11 + 100 + 13 = 124, so the
        // frame starts at 122.75.
        const double separatorCentre = x + textCapacity + separatorGap / 2;
        m_separator->setFrame({separatorCentre - separatorDiameter / 2, (height - separatorDiameter) * 0.5,
                               separatorDiameter, separatorDiameter});
        m_separator->setPath(Path::ellipse({0, 0, separatorDiameter, separatorDiameter}));
        m_separator->setFillColor(TickerStyle::separatorColor());
        m_separator->setContentsScale(scale);
        m_separator->setHidden(!showSeparator);

        // Whether there is a dot is settled here for the life of the object. Without one, the dot
        // and ring layers exist but stay out of the tree, so an item that gains a dot needs a new
        // ItemLayer.
        if (m_hasDot) {
            m_root->addSublayer(m_dot);
            m_root->addSublayer(m_ring);
        }
        m_root->addSublayer(m_text);
        m_root->addSublayer(m_bright);
        m_root->addSublayer(m_separator);
    });
    update(item, render);
}

void ItemLayer::update(const TickerItem& item, const RenderedText& render) {
    Transaction::withoutActions([&] {
        const Point origin{textX(item.dot.has_value()), 0};
        // Both copies take the image's own size and the same origin, so the bright text lies
        // exactly over the normal one.
        const Rect bounds{0, 0, render.size.width, render.size.height};
        m_text->setContents(render.image);
        m_text->setBounds(bounds);
        m_text->setPosition(origin);
        m_bright->setContents(render.brightImage);
        m_bright->setBounds(bounds);
        m_bright->setPosition(origin);
        if (item.dot) {
            const Color color = dotColor(*item.dot);
            m_dot->setFillColor(color);
            m_ring->setStrokeColor(color);
        }
        // Set on the root, so staleness dims text, dot and separator together and does not disturb
        // the opacities that `pulse` animates.
        m_root->setOpacity(item.isStale ? staleOpacity : 1);
    });
}

// The animations run at the inverse of the clock rate. At a rate of 2 the speed is 0.5, so 0.6 s
// stretches to 1.2 s of the superlayer's time, which passes in 0.6 real seconds.
void ItemLayer::pulse(double at, double clockRate) {
    const double rate = clockRate > minimumClockRate ? clockRate : minimumClockRate;
    const auto speed = static_cast<float>(1 / rate);

    KeyframeAnimation flash;
    flash.keyPath = "opacity";
    flash.values = {0.0, 1.0, 0.0};
    // The flash peaks after a fifth of its duration, at 0.12 s, and fades over the remaining 0.48
    // s.
    flash.keyTimes = {0, 0.2, 1};
    flash.timingFunctions = {TimingFunction::easeOut(), TimingFunction::easeOut()};
    flash.duration = pulseDuration;
    flash.beginTime = at;
    flash.speed = speed;
    m_bright->addAnimation(flash, pulseKey);

    if (!m_hasDot)
        return;
    AnimationGroup ring;
    // The ring grows from 6 to 18 points across while it fades out.
    ring.add(BasicAnimation("transform.scale", 1.0, 3.0, 0));
    ring.add(BasicAnimation("opacity", 0.9, 0.0, 0));
    ring.duration = pulseDuration;
    ring.timingFunction = TimingFunction::easeOut();
    ring.beginTime = at;
    ring.speed = speed;
    m_ring->addAnimation(ring, pulseKey);
}

} // namespace corvane
