/*
 * Translates colours, geometry, paths, images and text into Qt's types, and a QRect back. Single
 * texts, lists and menu entries share one UTF-8 decoding, so they treat bad input alike. The image
 * wrappers differ from the rest: they hand Qt the caller's own pixels, and both take the pixel
 * format from one helper.
 */
#include "platform/qt/QtConversion.h"

namespace corvane {

namespace {

QImage::Format formatOf(const Image& image) {
    return image.isOpaque() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QString toQString(std::string_view text) {
    // The length goes along because a string_view need not end in NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList toQStringList(const std::vector<std::string>& lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        list.append(toQString(line));
    return list;
}

QString toMenuText(std::string_view text) {
    // "A&B" becomes "A&&B", which a menu shows as "A&B".
    return toQString(text).replace(u'&', QStringLiteral("&&"));
}

QColor toQColor(const Color& color) {
    // fromRgbF returns an invalid colour when alpha lies outside 0 to 1, hence the clamping first.
    const Color c = color.clamped();
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

QRectF toQRectF(const Rect& rect) {
    return {rect.minX(), rect.minY(), rect.width(), rect.height()};
}

Rect fromQRect(const QRect& rect) {
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

QPainterPath toQPainterPath(const Path& path, const AxisTransform& map) {
    QPainterPath out;
    // A QPainterPath starts with odd-even filling, which would leave holes where subpaths running
    // the same way overlap.
    out.setFillRule(Qt::WindingFill);
    for (const auto& element : path.elements()) {
        switch (element.kind) {
        case Path::ElementKind::moveTo: {
            const Point p = map.apply(element.points[0]);
            out.moveTo(p.x, p.y);
            break;
        }
        case Path::ElementKind::lineTo: {
            const Point p = map.apply(element.points[0]);
            out.lineTo(p.x, p.y);
            break;
        }
        case Path::ElementKind::curveTo: {
            const Point c1 = map.apply(element.points[0]);
            const Point c2 = map.apply(element.points[1]);
            const Point p = map.apply(element.points[2]);
            out.cubicTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
            break;
        }
        case Path::ElementKind::close:
            out.closeSubpath();
            break;
        }
    }
    return out;
}

QImage wrapImage(const Image& image) {
    // The const pointer makes the buffer read-only to Qt: painting on the result first detaches it
    // into a copy, so `image` stays unchanged.
    return QImage(reinterpret_cast<const uchar*>(image.data()), image.width(), image.height(),
                  image.bytesPerLine(), formatOf(image));
}

QImage wrapMutableImage(Image& image) {
    // The non-const pointer lets Qt write in place, so painting on this QImage lands in `image`.
    return QImage(reinterpret_cast<uchar*>(image.mutableData()), image.width(), image.height(),
                  image.bytesPerLine(), formatOf(image));
}

} // namespace corvane
