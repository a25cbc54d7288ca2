#pragma once

#include "platform/text/TextRasterizer.h"

namespace corvane {

// The text rasteriser on Qt: QFont and QTextLayout set the line, QPainter draws
// it into the layer kit's images. Any thread once a QGuiApplication exists (the
// fonts come from it). Every text is set in DejaVu Sans (see TextFont).
class QtTextRasterizer final : public TextRasterizer {
private:
    RenderedText renderLine(const TextLine& segments, double height, double scale,
                            std::optional<double> maxWidth, const TextFont& font, std::optional<Color> color,
                            bool opaque, double tracking) const override;
    double measureLine(const TextLine& segments, const TextFont& font, double tracking) const override;
    double fontCapHeight(const TextFont& font) const override;
};

} // namespace corvane
