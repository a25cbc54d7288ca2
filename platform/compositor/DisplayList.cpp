#include "platform/compositor/DisplayList.h"

#include "engine/base/HashCombine.h"
#include "platform/compositor/RegionOfRects.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/SpringAnimation.h"
#include "platform/qt/QtConversion.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace corvane {

namespace {

// Beyond this many changed rectangles a frame repaints the one around them all.
constexpr size_t maximumDamageRects = 16;

size_t mix(size_t seed, size_t value) {
    hashCombine(seed, value);
    return seed;
}
size_t mix(size_t seed, double value) {
    return mix(seed, std::hash<double>{}(value));
}
size_t mix(size_t seed, const QSizeF& s) {
    return mix(mix(seed, s.width()), s.height());
}
size_t mix(size_t seed, const QPointF& p) {
    return mix(mix(seed, p.x()), p.y());
}

QRect damageOf(const QRectF& target, const std::optional<QRectF>& clip) {
    // One pixel more on each side covers antialiased edges.
    QRectF area = target.adjusted(-1, -1, 1, 1);
    if (clip)
        area = area.intersected(*clip);
    return area.toAlignedRect();
}

double snap(double value, qreal dpr) {
    return std::round(value * dpr) / dpr;
}

bool isWhole(double value) {
    return std::abs(value - std::round(value)) < 1e-6;
}

// The device pixels wholly inside `area` (logical).
QRect innerDevicePixels(const QRectF& area, qreal dpr) {
    const QRectF device(area.topLeft() * dpr, area.size() * dpr);
    const auto inward = [](double value, bool up) {
        // A coordinate a hair away from a pixel edge is on it.
        return static_cast<int>(isWhole(value) ? std::round(value)
                                : up           ? std::ceil(value)
                                               : std::floor(value));
    };
    const int left = inward(device.left(), true);
    const int top = inward(device.top(), true);
    const int right = inward(device.right(), false);
    const int bottom = inward(device.bottom(), false);
    return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

bool animates(const Animation& animation, std::string_view keyPath) {
    if (const auto* property = dynamic_cast<const PropertyAnimation*>(&animation))
        return property->keyPath == keyPath;
    if (const auto* group = dynamic_cast<const AnimationGroup*>(&animation))
        return std::any_of(group->animations.begin(), group->animations.end(),
                           [&](const auto& member) { return member && animates(*member, keyPath); });
    return false;
}

struct Walk {
    double mediaTime;
    qreal dpr;
    PaintCache& cache;
    // Frames per second the running animations need: a steady slide needs one
    // frame per device pixel it moves; anything else every frame the screen shows.
    double frameRate = 0;
    std::optional<double> nextStart;

    // Local time of a layer is slope × media time + offset.
    struct Clock {
        double slope = 1;
        double offset = 0;
        double at(double media) const { return slope * media + offset; }
    };

    void visit(const Layer& layer, const LayerState* parentState, const AxisTransform& parentToWindow,
               const Clock& parentClock, double parentOpacity, const std::optional<QRectF>& clip,
               std::vector<DisplayItem>& out, PaintCache::Outside* outside = nullptr);

    // What a layer's own animations need, added to the walk's totals.
    struct Motion {
        double frameRate = 0;
        std::optional<double> nextStart;
        // The next media time at which one of them begins or ends.
        double nextBoundary = std::numeric_limits<double>::infinity();
    };
    Motion noteAnimations(const Layer& layer, const Clock& clock, const AxisTransform& parentToWindow);
    void drawOwn(const Layer& layer, const LayerState& state, const AxisTransform& toWindow, double opacity,
                 const std::optional<QRectF>& clip, std::vector<DisplayItem>& out);
    void drawContents(const Layer& layer, const LayerState& state, const QRectF& boundsRect, double opacity,
                      const std::optional<QRectF>& clip, std::vector<DisplayItem>& out);
    void drawRaster(const Layer& layer, const LayerState& state, const AxisTransform& toWindow,
                    double opacity, const std::optional<QRectF>& clip, std::vector<DisplayItem>& out);
};

// Device pixels per second of an animation that slides a layer at a constant
// speed; none for any other animation.
std::optional<double> slideSpeed(const Animation& animation, double rate, const AxisTransform& parentToWindow,
                                 qreal dpr) {
    const auto* basic = dynamic_cast<const BasicAnimation*>(&animation);
    if (!basic || dynamic_cast<const SpringAnimation*>(&animation) || !basic->from || !basic->to)
        return std::nullopt;
    if (basic->timingFunction && *basic->timingFunction != TimingFunction::linear())
        return std::nullopt;
    const double seconds = basic->activeDuration();
    double dx = 0;
    double dy = 0;
    if (basic->keyPath == "position.x") {
        dx = std::get<double>(*basic->to) - std::get<double>(*basic->from);
    } else if (basic->keyPath == "position.y") {
        dy = std::get<double>(*basic->to) - std::get<double>(*basic->from);
    } else if (basic->keyPath == "position") {
        const Point delta = std::get<Point>(*basic->to) - std::get<Point>(*basic->from);
        dx = delta.x;
        dy = delta.y;
    } else {
        return std::nullopt;
    }
    const double perSecond = std::abs(rate) / seconds;
    return std::max(std::abs(dx * parentToWindow.sx), std::abs(dy * parentToWindow.sy)) * dpr * perSecond;
}

Walk::Motion Walk::noteAnimations(const Layer& layer, const Clock& clock,
                                  const AxisTransform& parentToWindow) {
    Motion motion;
    const double local = clock.at(mediaTime);
    layer.forEachAnimation([&](const Animation& animation) {
        const double rate = clock.slope * static_cast<double>(animation.speed);
        if (rate == 0)
            return; // frozen: nothing moves until the timing changes
        const double t = animation.ownTime(local);
        const double end = animation.activeDuration();
        const auto boundary = [&](double mediaTimeThere) {
            motion.nextBoundary = std::min(motion.nextBoundary, mediaTimeThere);
        };
        if (rate > 0 && t < 0) {
            const double start = mediaTime - t / rate;
            if (!motion.nextStart || start < *motion.nextStart)
                motion.nextStart = start;
            boundary(start);
        } else if (t >= 0 && t < end) {
            const auto speed = slideSpeed(animation, rate, parentToWindow, dpr);
            motion.frameRate =
                std::max(motion.frameRate, speed ? *speed : std::numeric_limits<double>::infinity());
            boundary(rate > 0 ? mediaTime + (end - t) / rate : mediaTime + t / -rate);
        } else if (rate < 0 && t >= end) {
            boundary(mediaTime + (t - end) / -rate);
        }
    });
    frameRate = std::max(frameRate, motion.frameRate);
    if (motion.nextStart && (!nextStart || *motion.nextStart < *nextStart))
        nextStart = motion.nextStart;
    return motion;
}

void Walk::visit(const Layer& layer, const LayerState* parentState, const AxisTransform& parentToWindow,
                 const Clock& parentClock, double parentOpacity, const std::optional<QRectF>& clip,
                 std::vector<DisplayItem>& out, PaintCache::Outside* outside) {
    if (outside)
        *outside = {};
    const double speed = static_cast<double>(layer.speed());
    const Clock clock{parentClock.slope * speed,
                      (parentClock.offset - layer.beginTime()) * speed + layer.timeOffset()};
    // Made only for an animated layer: a state is large to make and drop.
    std::optional<LayerState> presented;
    const LayerState* state = &layer.model();
    Motion motion;
    if (layer.hasAnimations()) {
        presented = layer.model();
        layer.applyAnimations(*presented, clock.at(mediaTime));
        state = &*presented;
        // A hidden layer's motion shows only if something may unhide it.
        bool mayShow = !state->hidden;
        layer.forEachAnimation(
            [&](const Animation& animation) { mayShow = mayShow || animates(animation, "hidden"); });
        if (mayShow)
            motion = noteAnimations(layer, clock, parentToWindow);
    }
    const double opacity = parentOpacity * std::clamp(state->opacity, 0.0, 1.0);
    if (state->hidden || !(opacity > 0))
        return;
    const AxisTransform toWindow = parentToWindow.after(state->toSuperlayer(parentState));
    if (!toWindow.isInvertible())
        return;
    if (clip && !layer.sublayers().empty()) {
        // Skip a subtree that lies wholly outside the visible area: most of a
        // scrolling row waits beyond the strip's edge.
        if (const auto extent = cache.extent(layer)) {
            const QRectF area =
                toQRectF(toWindow.apply(extent->united(state->bounds))).adjusted(-1, -1, 1, 1);
            if (!clip->intersects(area)) {
                if (outside && motion.frameRate < std::numeric_limits<double>::infinity()) {
                    // It slides no faster than its fastest animation until one
                    // of them begins or ends: it stays out at least until it
                    // could have covered the distance.
                    const double gap = std::max({clip->left() - area.right(), area.left() - clip->right(),
                                                 clip->top() - area.bottom(), area.top() - clip->bottom()}) *
                                       dpr;
                    const double reach = motion.frameRate > 0 ? mediaTime + gap / motion.frameRate
                                                              : std::numeric_limits<double>::infinity();
                    *outside = {mediaTime, std::min(reach, motion.nextBoundary), motion.frameRate,
                                motion.nextStart};
                }
                return;
            }
        }
    }

    std::vector<DisplayItem>* target = &out;
    // Made only for a masked layer: an item is large to make and drop.
    std::optional<DisplayItem> masked;
    if (const auto& mask = layer.mask()) {
        // The masked layer is painted on its own and cut by its mask; its
        // clip applies to the composed result.
        masked.emplace();
        masked->kind = DisplayItem::Kind::group;
        masked->layer = &layer;
        masked->part = 3;
        masked->clip = clip;
        visit(*mask, state, toWindow, clock, 1, std::nullopt, masked->mask);
        target = &masked->children;
    }
    const std::optional<QRectF> innerClip = layer.mask() ? std::nullopt : clip;
    drawOwn(layer, *state, toWindow, opacity, innerClip, *target);

    std::optional<QRectF> subClip = innerClip;
    if (state->masksToBounds) {
        const QRectF bounds = toQRectF(toWindow.apply(state->bounds));
        subClip = subClip ? subClip->intersected(bounds) : bounds;
    }
    if (!subClip || !subClip->isEmpty()) {
        const auto& sublayers = layer.sublayers();
        // Sublayers known to stay outside the clip for now are passed by
        // without a visit: a long row has most of its items waiting there.
        PaintCache::Sublayers* known =
            subClip && !sublayers.empty()
                ? &cache.sublayers(layer,
                                   PaintCache::Placement{toWindow, *subClip, clock.slope, clock.offset})
                : nullptr;
        const bool stacked = known ? known->stacked : PaintCache::isStacked(layer);
        std::vector<PaintCache::Outside>* outside = known ? &known->outside : nullptr;
        const auto visitSublayer = [&](const Layer& sublayer, size_t index) {
            PaintCache::Outside* known = outside ? &(*outside)[index] : nullptr;
            if (known && known->since <= mediaTime && mediaTime < known->until) {
                frameRate = std::max(frameRate, known->frameRate);
                if (known->nextStart && (!nextStart || *known->nextStart < *nextStart))
                    nextStart = known->nextStart;
                return;
            }
            visit(sublayer, state, toWindow, clock, opacity, subClip, *target, known);
        };
        if (stacked) {
            size_t index = 0;
            for (const Layer* sublayer : layer.sublayersInPaintOrder())
                visitSublayer(*sublayer, index++);
        } else {
            for (size_t index = 0; index < sublayers.size(); ++index)
                visitSublayer(*sublayers[index], index);
        }
    }

    if (masked) {
        DisplayItem& group = *masked;
        if (group.children.empty() || group.mask.empty())
            return;
        size_t signature = 7;
        QRectF area;
        for (const auto& item : group.children) {
            signature = mix(signature, item.signature);
            area = area.united(item.damage);
        }
        for (const auto& item : group.mask)
            signature = mix(signature, mix(item.signature, size_t{1}));
        group.target = area;
        group.look = signature;
        group.signature = signature;
        group.damage = damageOf(area, clip);
        out.push_back(std::move(group));
    }
}

void Walk::drawOwn(const Layer& layer, const LayerState& state, const AxisTransform& toWindow, double opacity,
                   const std::optional<QRectF>& clip, std::vector<DisplayItem>& out) {
    const QRectF boundsRect = toQRectF(toWindow.apply(state.bounds));
    const bool visible = !clip || clip->intersects(boundsRect);
    if (state.backgroundColor && state.backgroundColor->alpha > 0 && visible && !boundsRect.isEmpty()) {
        DisplayItem item;
        item.kind = DisplayItem::Kind::fill;
        item.layer = &layer;
        item.part = 0;
        item.target = boundsRect;
        item.clip = clip;
        item.opacity = opacity;
        item.color = toQColor(*state.backgroundColor);
        item.cornerRadius = state.cornerRadius * std::abs(toWindow.sx);
        item.look =
            mix(mix(mix(mix(size_t{1}, boundsRect.size()), opacity), static_cast<size_t>(item.color.rgba())),
                item.cornerRadius);
        item.signature = mix(item.look, boundsRect.topLeft());
        item.damage = damageOf(boundsRect, clip);
        out.push_back(std::move(item));
    }
    switch (state.kind) {
    case LayerKind::plain:
        if (state.contents && visible)
            drawContents(layer, state, boundsRect, opacity, clip, out);
        break;
    case LayerKind::shape:
        if (!state.path.isEmpty() && (state.fillColor || state.strokeColor))
            drawRaster(layer, state, toWindow, opacity, clip, out);
        break;
    case LayerKind::gradient:
        if (!state.colors.empty() && visible && !boundsRect.isEmpty())
            drawRaster(layer, state, toWindow, opacity, clip, out);
        break;
    }
}

void Walk::drawContents(const Layer& layer, const LayerState& state, const QRectF& boundsRect, double opacity,
                        const std::optional<QRectF>& clip, std::vector<DisplayItem>& out) {
    const Image& image = *state.contents;
    QRectF target = boundsRect;
    if (state.contentsGravity != ContentsGravity::resize && state.bounds.width() > 0 &&
        state.bounds.height() > 0) {
        // The image keeps its natural size in points, scaled as the layer is;
        // contents are always shown upright, so "bottom" is the lower edge on screen.
        const double width = image.width() / state.contentsScale * boundsRect.width() / state.bounds.width();
        const double height =
            image.height() / state.contentsScale * boundsRect.height() / state.bounds.height();
        if (state.contentsGravity == ContentsGravity::center)
            target = QRectF(boundsRect.center().x() - width / 2, boundsRect.center().y() - height / 2, width,
                            height);
        else
            target = QRectF(boundsRect.left(), boundsRect.bottom() - height, width, height);
    }
    // Drawn one image pixel per device pixel when the sizes agree, snapped to the
    // pixel grid so that text stays sharp and the blit needs no scaling.
    const QSizeF devicePixels = target.size() * dpr;
    if (std::abs(devicePixels.width() - image.width()) < 0.5 &&
        std::abs(devicePixels.height() - image.height()) < 0.5)
        target =
            QRectF(snap(target.x(), dpr), snap(target.y(), dpr), image.width() / dpr, image.height() / dpr);
    if (clip && !clip->intersects(target))
        return;
    DisplayItem item;
    item.kind = DisplayItem::Kind::image;
    item.layer = &layer;
    item.part = 1;
    item.target = target;
    item.clip = clip;
    item.opacity = opacity;
    item.contents = state.contents;
    item.look =
        mix(mix(mix(size_t{2}, target.size()), opacity), reinterpret_cast<size_t>(state.contents.get()));
    item.signature = mix(item.look, target.topLeft());
    item.damage = damageOf(target, clip);
    out.push_back(std::move(item));
}

void Walk::drawRaster(const Layer& layer, const LayerState& state, const AxisTransform& toWindow,
                      double opacity, const std::optional<QRectF>& clip, std::vector<DisplayItem>& out) {
    // Rasterised at the layer's scale on the device, apart from its position, so
    // that moving it reuses the raster.
    const double sx = toWindow.sx * dpr;
    const double sy = toWindow.sy * dpr;
    PaintCache::Raster& entry = cache.raster(&layer);
    const bool isShape = state.kind == LayerKind::shape;
    // A layer that did not change since and has no animations shows its model,
    // which the raster was made from.
    const bool unchanged = entry.revision == layer.revision() && !layer.hasAnimations();
    const bool same =
        entry.scaleX == sx && entry.scaleY == sy && entry.state.kind == state.kind &&
        (unchanged ||
         (isShape
              ? entry.state.path == state.path && entry.state.fillColor == state.fillColor &&
                    entry.state.strokeColor == state.strokeColor && entry.state.lineWidth == state.lineWidth
              : entry.state.colors == state.colors && entry.state.startPoint == state.startPoint &&
                    entry.state.endPoint == state.endPoint && entry.state.bounds == state.bounds));
    if (!same || entry.image.isNull()) {
        const AxisTransform scaleOnly{sx, sy, 0, 0};
        entry.state = state;
        entry.state.contents.reset();
        entry.scaleX = sx;
        entry.scaleY = sy;
        if (isShape) {
            const QPainterPath path = toQPainterPath(state.path, scaleOnly);
            const double stroke =
                state.strokeColor ? state.lineWidth * std::max(std::abs(sx), std::abs(sy)) : 0;
            const QRectF area = path.boundingRect().adjusted(-stroke / 2 - 1, -stroke / 2 - 1, stroke / 2 + 1,
                                                             stroke / 2 + 1);
            const QPoint corner(static_cast<int>(std::floor(area.left())),
                                static_cast<int>(std::floor(area.top())));
            const QSize size(static_cast<int>(std::ceil(area.right())) - corner.x(),
                             static_cast<int>(std::ceil(area.bottom())) - corner.y());
            entry.image = QImage(size.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
            entry.image.fill(Qt::transparent);
            entry.offset = corner;
            QPainter painter(&entry.image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-corner);
            if (state.fillColor)
                painter.fillPath(path, toQColor(*state.fillColor));
            if (state.strokeColor && state.lineWidth > 0)
                painter.strokePath(path, QPen(toQColor(*state.strokeColor), stroke));
        } else {
            const QRectF area = toQRectF(scaleOnly.apply(state.bounds));
            const QPoint corner(static_cast<int>(std::floor(area.left())),
                                static_cast<int>(std::floor(area.top())));
            const QSize size(std::max(1, static_cast<int>(std::ceil(area.right())) - corner.x()),
                             std::max(1, static_cast<int>(std::ceil(area.bottom())) - corner.y()));
            entry.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            entry.image.fill(Qt::transparent);
            entry.offset = corner;
            const auto unitToDevice = [&](Point unit) {
                const Point local{state.bounds.origin.x + unit.x * state.bounds.size.width,
                                  state.bounds.origin.y + unit.y * state.bounds.size.height};
                const Point device = scaleOnly.apply(local);
                return QPointF(device.x - corner.x(), device.y - corner.y());
            };
            QLinearGradient gradient(unitToDevice(state.startPoint), unitToDevice(state.endPoint));
            const size_t count = state.colors.size();
            for (size_t i = 0; i < count; ++i)
                gradient.setColorAt(count == 1 ? 0 : static_cast<double>(i) / static_cast<double>(count - 1),
                                    toQColor(state.colors[i]));
            QPainter painter(&entry.image);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), gradient);
        }
    }
    entry.frame = cache.frame();
    entry.revision = layer.revision();

    // Place the raster: the layer's origin on the device, snapped to whole pixels.
    const Point origin = toWindow.apply(Point{0, 0});
    const double left = std::round(origin.x * dpr) + entry.offset.x();
    const double top = std::round(origin.y * dpr) + entry.offset.y();
    const QRectF target(left / dpr, top / dpr, entry.image.width() / dpr, entry.image.height() / dpr);
    if (clip && !clip->intersects(target))
        return;
    DisplayItem item;
    item.kind = DisplayItem::Kind::image;
    item.layer = &layer;
    item.part = 2;
    item.target = target;
    item.clip = clip;
    item.opacity = opacity;
    item.raster = entry.image;
    item.look = mix(mix(mix(size_t{3}, target.size()), opacity), static_cast<size_t>(entry.image.cacheKey()));
    item.signature = mix(item.look, target.topLeft());
    item.damage = damageOf(target, clip);
    out.push_back(std::move(item));
}

void paintItem(QPainter& painter, const DisplayItem& item, qreal dpr, const QRect& area);

void paintItems(QPainter& painter, const std::vector<DisplayItem>& items, const QRect& area, qreal dpr) {
    for (const auto& item : items)
        if (item.damage.intersects(area))
            paintItem(painter, item, dpr, area);
}

// Paints `item` where the painter's clip allows, which lies within `area`.
void paintItem(QPainter& painter, const DisplayItem& item, qreal dpr, const QRect& area) {
    const bool clips = item.clip && !item.clip->contains(item.target.intersected(area));
    if (clips) {
        painter.save();
        painter.setClipRect(*item.clip, Qt::IntersectClip);
    }
    painter.setOpacity(item.opacity);
    switch (item.kind) {
    case DisplayItem::Kind::fill:
        if (item.cornerRadius > 0) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.color);
            painter.drawRoundedRect(item.target, item.cornerRadius, item.cornerRadius);
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            painter.fillRect(item.target, item.color);
        }
        break;
    case DisplayItem::Kind::image: {
        const QImage image = item.contents ? wrapImage(*item.contents) : item.raster;
        const bool exact = std::abs(item.target.width() * dpr - image.width()) < 0.01 &&
                           std::abs(item.target.height() * dpr - image.height()) < 0.01;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
        painter.drawImage(item.target, image);
        break;
    }
    case DisplayItem::Kind::group: {
        // Paint the layer and its mask apart, keep the layer where the mask has
        // alpha, then lay the result down.
        const QRect area = item.damage;
        if (area.isEmpty())
            break;
        QImage content(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(dpr);
        content.fill(Qt::transparent);
        QImage mask = content.copy();
        {
            QPainter p(&content);
            p.translate(-area.topLeft());
            paintItems(p, item.children, area, dpr);
        }
        {
            QPainter p(&mask);
            p.translate(-area.topLeft());
            paintItems(p, item.mask, area, dpr);
        }
        {
            QPainter p(&content);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        painter.setOpacity(1);
        painter.drawImage(area.topLeft(), content);
        break;
    }
    }
    if (clips)
        painter.restore();
}

} // namespace

QRect PaintCache::uniformArea(const DisplayItem& item, const QRect& area, qreal devicePixelRatio,
                              bool opaque) {
    if (item.kind != DisplayItem::Kind::image)
        return {};
    const QSize size =
        item.contents ? QSize(item.contents->width(), item.contents->height()) : item.raster.size();
    const QPointF corner = item.target.topLeft() * devicePixelRatio;
    const QSizeF pixels = item.target.size() * devicePixelRatio;
    if (size.isEmpty() || !isWhole(corner.x()) || !isWhole(corner.y()) ||
        std::abs(pixels.width() - size.width()) > 1e-6 || std::abs(pixels.height() - size.height()) > 1e-6)
        return {};
    const QPoint origin(static_cast<int>(std::round(corner.x())), static_cast<int>(std::round(corner.y())));
    // Over the slide, a colour counts if it hides what is beneath or shows it
    // unchanged: opaque, or wholly clear (the clear pixel around a shape).
    const auto answer = [opaque](const Uniform& known) {
        const int alpha = qAlpha(known.colour);
        return opaque && alpha != 255 && alpha != 0 ? QRect() : known.uniform;
    };
    const qint64 rasterKey = item.contents ? 0 : item.raster.cacheKey();
    for (const Uniform& known : m_uniform)
        if (known.origin == origin && known.area == area && known.contents == item.contents &&
            known.rasterKey == rasterKey)
            return answer(known);
    const QImage image = item.contents ? wrapImage(*item.contents) : item.raster;
    if (image.depth() != 32)
        return {};

    QRect uniform;
    uint32_t colour = 0;
    const QRect within = QRect(origin, image.size()).intersected(area);
    if (!within.isEmpty()) {
        const uchar* bits = image.constBits();
        const qsizetype stride = image.bytesPerLine();
        const auto pixel = [&](int x, int y) {
            return reinterpret_cast<const uint32_t*>(bits + (y - origin.y()) * stride)[x - origin.x()];
        };
        colour = pixel(within.center().x(), within.top());
        const auto columnIsUniform = [&](int x) {
            for (int y = within.top(); y <= within.bottom(); ++y)
                if (pixel(x, y) != colour)
                    return false;
            return true;
        };
        int left = within.center().x();
        int right = left;
        if (columnIsUniform(left)) {
            while (left > within.left() && columnIsUniform(left - 1))
                --left;
            while (right < within.right() && columnIsUniform(right + 1))
                ++right;
            uniform = QRect(QPoint(left, within.top()), QPoint(right, within.bottom()));
        }
    }
    // A few answers cover the images over and under a strip, each asked
    // about a few areas; the oldest goes first.
    constexpr size_t rememberedAnswers = 16;
    if (m_uniform.size() >= rememberedAnswers)
        m_uniform.erase(m_uniform.begin());
    m_uniform.push_back(Uniform{item.contents, item.contents ? QImage() : item.raster, rasterKey, origin,
                                area, uniform, colour});
    return answer(m_uniform.back());
}

bool PaintCache::isStacked(const Layer& layer) {
    const auto& sublayers = layer.sublayers();
    return std::any_of(sublayers.begin(), sublayers.end(),
                       [&](const auto& sub) { return sub->zPosition() != sublayers[0]->zPosition(); });
}

PaintCache::Sublayers& PaintCache::sublayers(const Layer& parent, const Placement& placement) {
    Sublayers& entry = m_sublayers[&parent];
    if (entry.subtreeRevision != parent.subtreeRevision() || entry.placement != placement) {
        entry.subtreeRevision = parent.subtreeRevision();
        entry.placement = placement;
        entry.stacked = isStacked(parent);
        entry.outside.assign(parent.sublayers().size(), Outside{});
    }
    entry.frame = m_frame;
    return entry;
}

void PaintCache::dropUnused() {
    std::erase_if(m_sublayers, [&](const auto& pair) { return pair.second.frame != m_frame; });
    std::erase_if(m_rasters, [&](const auto& pair) { return pair.second.frame != m_frame; });
    std::erase_if(m_extents, [&](const auto& pair) { return pair.second.frame != m_frame; });
}

std::optional<Rect> PaintCache::extent(const Layer& layer) {
    Extent& entry = m_extents[&layer];
    entry.frame = m_frame;
    if (entry.subtreeRevision == layer.subtreeRevision())
        return entry.bounds;
    const LayerState& state = layer.model();
    std::optional<Rect> bounds = state.bounds;
    if (state.kind == LayerKind::shape && !state.path.isEmpty()) {
        const double margin = state.lineWidth / 2 + 1;
        bounds = bounds->united(state.path.boundingBox().insetBy(-margin, -margin));
    }
    if (!state.masksToBounds) {
        for (const auto& sublayer : layer.sublayers()) {
            // A moving sublayer may be anywhere: the extent is unknown until it rests.
            const auto inner = sublayer->hasAnimations() ? std::nullopt : extent(*sublayer);
            if (!inner) {
                bounds.reset();
                break;
            }
            bounds = bounds->united(sublayer->model().toSuperlayer(&state).apply(*inner));
        }
    }
    // The lookups above may have rehashed the map.
    Extent& stored = m_extents[&layer];
    stored.subtreeRevision = layer.subtreeRevision();
    stored.bounds = bounds;
    stored.frame = m_frame;
    return bounds;
}

DisplayList DisplayList::build(const Layer& root, double mediaTime, QSizeF size, qreal devicePixelRatio,
                               PaintCache& cache) {
    cache.beginFrame();
    Walk walk{mediaTime, devicePixelRatio, cache, 0, std::nullopt};
    DisplayList list;
    list.m_size = size;
    list.m_dpr = devicePixelRatio;
    list.m_items.reserve(cache.itemCount());
    // The root's space has y up from the window's bottom edge.
    const AxisTransform windowFlip{1, -1, 0, size.height()};
    walk.visit(root, nullptr, windowFlip, Walk::Clock{}, 1, QRectF(QPointF(0, 0), size), list.m_items);
    cache.dropUnused();
    cache.setItemCount(list.m_items.size());
    list.m_frameRate = walk.frameRate;
    list.m_nextStart = walk.nextStart;
    return list;
}

namespace {

// Pairs the items of two lists by layer and part: `pair(before, index)` for
// each item of `now` in order (`before` null for an item that is new), then
// `gone(item)` for each item of `previous` that `now` lacks. Returns whether
// the paired items changed their stacking order.
template <typename Pair, typename Gone>
bool pairItems(const std::vector<DisplayItem>& previous, const std::vector<DisplayItem>& now, Pair pair,
               Gone gone) {
    const auto sameKey = [](const DisplayItem& a, const DisplayItem& b) {
        return a.layer == b.layer && a.part == b.part;
    };
    if (previous.size() == now.size() && std::equal(now.begin(), now.end(), previous.begin(), sameKey)) {
        // The usual frame: the same things in the same order, some of them moved.
        for (size_t i = 0; i < now.size(); ++i)
            pair(&previous[i], i);
        return false;
    }
    struct Key {
        const Layer* layer;
        int part;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return mix(std::hash<const void*>{}(k.layer), size_t(k.part));
        }
    };
    std::unordered_map<Key, size_t, KeyHash> before;
    before.reserve(previous.size());
    for (size_t i = 0; i < previous.size(); ++i)
        before.emplace(Key{previous[i].layer, previous[i].part}, i);
    size_t lastIndex = 0;
    bool reordered = false;
    for (size_t i = 0; i < now.size(); ++i) {
        const auto found = before.find(Key{now[i].layer, now[i].part});
        if (found == before.end()) {
            pair(nullptr, i);
            continue;
        }
        const size_t index = found->second;
        reordered = reordered || index < lastIndex;
        lastIndex = index;
        pair(&previous[index], i);
        before.erase(found);
    }
    for (const auto& [key, index] : before)
        gone(previous[index]);
    return reordered;
}

// The parts of `rect` outside `hole`, at most four, appended to `out`: cheaper
// than subtracting regions.
void appendOutside(const QRect& rect, const QRect& hole, std::vector<QRect>& out) {
    const QRect cut = rect.intersected(hole);
    if (cut.isEmpty()) {
        out.push_back(rect);
        return;
    }
    if (rect.top() < cut.top())
        out.emplace_back(rect.topLeft(), QPoint(rect.right(), cut.top() - 1));
    if (cut.bottom() < rect.bottom())
        out.emplace_back(QPoint(rect.left(), cut.bottom() + 1), rect.bottomRight());
    if (rect.left() < cut.left())
        out.emplace_back(QPoint(rect.left(), cut.top()), QPoint(cut.left() - 1, cut.bottom()));
    if (cut.right() < rect.right())
        out.emplace_back(QPoint(cut.right() + 1, cut.top()), QPoint(rect.right(), cut.bottom()));
}

// The device pixels over which a fill or an image drawn pixel for pixel shows
// one colour (an opaque one if `opaque`); an image is looked at only within
// `within`.
QRect uniformPixels(const DisplayItem& item, const QRect& within, bool opaque, qreal dpr, PaintCache& cache) {
    if (opaque && item.opacity < 1)
        return {};
    switch (item.kind) {
    case DisplayItem::Kind::fill: {
        if (opaque && item.color.alpha() != 255)
            return {};
        // The rounded corners lie within a radius of the ends.
        const double radius = item.cornerRadius;
        const QRect inner = innerDevicePixels(item.target.adjusted(radius, 0, -radius, 0), dpr);
        return item.clip ? inner.intersected(innerDevicePixels(*item.clip, dpr)) : inner;
    }
    case DisplayItem::Kind::image:
        return cache.uniformArea(
            item, item.clip ? within.intersected(innerDevicePixels(*item.clip, dpr)) : within, dpr, opaque);
    case DisplayItem::Kind::group:
        break;
    }
    return {};
}

} // namespace

QRect DisplayList::devicePixels(const QRectF& area) const {
    if (area.isEmpty())
        return {};
    return QRectF(area.topLeft() * m_dpr, area.size() * m_dpr).toAlignedRect();
}

QRegion DisplayList::devicePixelRegion(const QRegion& area) const {
    if (m_dpr == 1)
        return area;
    std::vector<QRect> pixels;
    pixels.reserve(static_cast<size_t>(area.rectCount()));
    for (const QRect& rect : area)
        pixels.push_back(devicePixels(rect));
    return regionOfRects(pixels);
}

QRect DisplayList::logicalPixels(const QRect& area) const {
    return QRectF(QPointF(area.topLeft()) / m_dpr, QSizeF(area.size()) / m_dpr).toAlignedRect();
}

QRegion DisplayList::damageSince(const DisplayList& previous, PaintCache& cache) const {
    if (previous.m_size != m_size)
        return QRegion(QRectF(QPointF(0, 0), m_size).toAlignedRect());
    // Each rectangle that changed, with the place of its item in the list it
    // comes from: the previous one (`before`) or this one (`now`).
    constexpr size_t none = std::numeric_limits<size_t>::max();
    struct Change {
        QRect rect;
        size_t before = none;
        size_t now = none;
    };
    struct Place {
        size_t before;
        size_t now;
    };
    std::vector<Change> changes;
    changes.reserve(2 * m_items.size());
    std::vector<Place> still;
    const auto placeBefore = [&](const DisplayItem& item) {
        return static_cast<size_t>(&item - previous.m_items.data());
    };
    const bool reordered = pairItems(
        previous.m_items, m_items,
        [&](const DisplayItem* before, size_t index) {
            const DisplayItem& now = m_items[index];
            if (!before) {
                changes.push_back({now.damage, none, index});
            } else if (before->signature != now.signature || before->damage != now.damage) {
                changes.push_back({before->damage, placeBefore(*before), none});
                changes.push_back({now.damage, none, index});
            } else {
                still.push_back({placeBefore(*before), index});
            }
        },
        [&](const DisplayItem& gone) {
            changes.push_back({gone.damage, placeBefore(gone), none});
        });
    std::erase_if(changes, [](const Change& change) { return change.rect.isEmpty(); });
    if (reordered) {
        // A change of stacking order: repaint everything either list covers.
        for (const auto& item : m_items)
            changes.push_back({item.damage});
        for (const auto& item : previous.m_items)
            changes.push_back({item.damage});
        still.clear();
    }

    // A still item over a change that covers it in an opaque colour, the same
    // in both frames, hides the change wherever it covers it.
    struct Cover {
        QRect area; // logical pixels
        Place place;
    };
    const auto hides = [](const Place& cover, const Change& change) {
        return change.before != none ? cover.before > change.before : cover.now > change.now;
    };
    std::vector<Cover> covers;
    const QRect window = innerDevicePixels(QRectF(QPointF(0, 0), m_size), m_dpr);
    for (const Place& place : still) {
        const DisplayItem& item = m_items[place.now];
        QRect under;
        for (const Change& change : changes)
            if (hides(place, change))
                under |= change.rect.intersected(item.damage);
        if (under.isEmpty())
            continue;
        // Looked at in the rows of the changes only, where a cover over a row
        // is opaque though its edges are not; across its whole width, so that
        // the answer stays the same while the changes beneath it move.
        QRect rows = devicePixels(item.damage);
        const QRect underDevice = devicePixels(under);
        rows.setTop(underDevice.top());
        rows.setBottom(underDevice.bottom());
        const QRect device = uniformPixels(item, rows.intersected(window), true, m_dpr, cache);
        const QRect area =
            innerDevicePixels(QRectF(QPointF(device.topLeft()) / m_dpr, QSizeF(device.size()) / m_dpr), 1);
        if (!area.isEmpty())
            covers.push_back({area, place});
    }

    std::vector<QRect> rects;
    rects.reserve(changes.size());
    std::vector<QRect> shown;
    std::vector<QRect> rest;
    for (const Change& change : changes) {
        if (covers.empty()) {
            rects.push_back(change.rect);
            continue;
        }
        shown.assign(1, change.rect);
        for (const Cover& cover : covers) {
            if (!hides(cover.place, change) || !cover.area.intersects(change.rect))
                continue;
            rest.clear();
            for (const QRect& part : shown)
                appendOutside(part, cover.area, rest);
            shown.swap(rest);
        }
        rects.insert(rects.end(), shown.begin(), shown.end());
    }
    if (rects.size() > maximumDamageRects) {
        // Many small changes (a whole row sliding): one rectangle around them
        // paints faster than a region of many; still less what every change
        // lies under.
        QRect all;
        for (const QRect& r : rects)
            all = all.united(r);
        QRegion damage(all);
        for (const Cover& cover : covers)
            if (std::all_of(changes.begin(), changes.end(),
                            [&](const Change& change) { return hides(cover.place, change); }))
                damage -= cover.area;
        return damage;
    }
    return regionOfRects(rects);
}

std::optional<DisplayList::Scroll> DisplayList::scrollSince(const DisplayList& previous,
                                                            PaintCache& cache) const {
    if (previous.m_size != m_size || previous.m_dpr != m_dpr)
        return std::nullopt;
    // What became of each item: it stayed as it was, slid with the others, or
    // changed (new ones too).
    enum class Fate : uint8_t { still, slid, changed };
    std::vector<Fate> fates(m_items.size(), Fate::changed);
    // Device areas where the previous frame showed something that is not there now.
    std::vector<QRect> stale;
    std::optional<QPoint> delta;
    // The clips the slide happens in: strips side by side move together.
    std::vector<std::optional<QRectF>> clips;
    const bool reordered = pairItems(
        previous.m_items, m_items,
        [&](const DisplayItem* before, size_t index) {
            const DisplayItem& now = m_items[index];
            if (!before)
                return;
            if (before->signature == now.signature && before->damage == now.damage) {
                fates[index] = Fate::still;
                return;
            }
            stale.push_back(devicePixels(before->damage));
            if (now.kind == DisplayItem::Kind::group || before->look != now.look ||
                before->clip != now.clip || before->target.size() != now.target.size())
                return;
            // Only content on the pixel grid shows the same pixels one pixel on.
            const QPointF shift = (now.target.topLeft() - before->target.topLeft()) * m_dpr;
            if (!isWhole(shift.x()) || !isWhole(shift.y()) || !isWhole(now.target.x() * m_dpr) ||
                !isWhole(now.target.y() * m_dpr))
                return;
            const QPoint whole(static_cast<int>(std::round(shift.x())),
                               static_cast<int>(std::round(shift.y())));
            if (whole.isNull())
                return;
            if (!delta)
                delta = whole;
            if (whole != *delta)
                return;
            if (std::find(clips.begin(), clips.end(), now.clip) == clips.end())
                clips.push_back(now.clip);
            stale.pop_back();
            fates[index] = Fate::slid;
        },
        [&](const DisplayItem& gone) { stale.push_back(devicePixels(gone.damage)); });
    if (!delta || reordered)
        return std::nullopt;

    const QRect window = innerDevicePixels(QRectF(QPointF(0, 0), m_size), m_dpr);
    // Within each clip the pixels that stay inside it as they move; `area`
    // holds every clip.
    QRect area;
    std::vector<QRect> moved;
    for (const auto& clip : clips) {
        const QRect inside = clip ? innerDevicePixels(*clip, m_dpr).intersected(window) : window;
        area |= inside;
        moved.push_back(inside.intersected(inside.translated(*delta)));
    }
    // Where the old pixels do not do.
    std::vector<QRect> blocked;
    const auto firstSlid =
        static_cast<size_t>(std::find(fates.begin(), fates.end(), Fate::slid) - fates.begin());
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (fates[i] == Fate::slid)
            continue;
        const DisplayItem& item = m_items[i];
        const QRect covered = devicePixels(item.damage);
        if (!covered.intersects(area))
            continue;
        // Where the item shows, now or delta before; except where it stays
        // beneath the slide in one colour, which shows the same wherever the
        // slide is, or over it, covering it in an opaque colour or showing it
        // through one wholly clear.
        QRect uniform;
        if (fates[i] == Fate::still) {
            uniform = uniformPixels(item, area, i >= firstSlid, m_dpr, cache);
            uniform &= uniform.translated(*delta);
        }
        appendOutside(covered, uniform, blocked);
        appendOutside(covered.translated(*delta), uniform, blocked);
    }
    for (const QRect& rect : stale) {
        blocked.push_back(rect);
        blocked.push_back(rect.translated(*delta));
    }
    const QRegion reusable = regionOfRects(moved) - regionOfRects(blocked);
    if (reusable.isEmpty())
        return std::nullopt;
    return Scroll{*delta, area, reusable};
}

void DisplayList::paint(QPainter& painter, const QRegion& region, const QColor& clear) const {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QRect bounds = region.boundingRect();
    // What lies under an item that covers the whole area in opaque pixels
    // never shows: start there, with nothing to clear.
    const auto hidesBeneath = [&](const DisplayItem& item) {
        if (item.opacity < 1 || (item.clip && !item.clip->contains(bounds)))
            return false;
        switch (item.kind) {
        case DisplayItem::Kind::fill:
            return item.color.alpha() == 255 && item.cornerRadius <= 0 && item.target.contains(bounds);
        case DisplayItem::Kind::image: {
            const bool opaque = item.contents ? item.contents->isOpaque() : !item.raster.hasAlphaChannel();
            const QSize size =
                item.contents ? QSize(item.contents->width(), item.contents->height()) : item.raster.size();
            return opaque && item.target.contains(bounds) &&
                   std::abs(item.target.width() * dpr - size.width()) < 0.01 &&
                   std::abs(item.target.height() * dpr - size.height()) < 0.01;
        }
        case DisplayItem::Kind::group:
            break;
        }
        return false;
    };
    auto first = m_items.rend();
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (it->damage.intersects(bounds) && hidesBeneath(*it)) {
            first = it + 1;
            break;
        }
    if (first == m_items.rend()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region)
            painter.fillRect(rect, clear);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    for (auto it = first.base(); it != m_items.end(); ++it)
        if (it->damage.intersects(bounds) && region.intersects(it->damage))
            paintItem(painter, *it, dpr, bounds);
    painter.setOpacity(1);
}

} // namespace corvane
