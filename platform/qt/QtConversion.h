#pragma once

#include "engine/base/RawValueEnum.h"
#include "platform/layers/Color.h"
#include "platform/layers/Geometry.h"
#include "platform/layers/Image.h"
#include "platform/layers/Path.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The one place where our values meet Qt's: colours, geometry, paths, images
// and texts. Pure functions, any thread.

// UTF-8 text; invalid sequences become U+FFFD.
QString toQString(std::string_view text);
// Each line as by toQString.
QStringList toQStringList(const std::vector<std::string>& lines);
// A menu entry's text as toQString, to be shown as written: Qt reads an "&" there
// as marking the next letter as the entry's key, so each one is doubled.
QString toMenuText(std::string_view text);

// A case of an enum with text raw values as QML sees it ("pinned"), and back:
// none for a text that names no case.
template <RawValueEnum E>
QString rawText(E value) {
    return toQString(rawValue(value));
}
template <RawValueEnum E>
std::optional<E> fromRawText(const QString& text) {
    return fromRawValue<E>(std::string_view(text.toStdString()));
}

QColor toQColor(const Color& color);
QRectF toQRectF(const Rect& rect);
// A rectangle of Qt's integer geometry (a screen's, for instance), as it stands.
Rect fromQRect(const QRect& rect);
// The outline mapped through `map` (for instance into y-down device pixels).
QPainterPath toQPainterPath(const Path& path, const AxisTransform& map);

// A QImage over the pixels of `image`, without copying: valid only while the
// image lives. Opaque images are RGB32, the others premultiplied ARGB32.
QImage wrapImage(const Image& image);
// A writable QImage over the pixels of an image that is still being made.
QImage wrapMutableImage(Image& image);

} // namespace corvane
