#pragma once

#include "platform/text/TextRasterizer.h"

#include <vector>

namespace corvane::testing {

// Text one point wide per byte of its segments (plus the tracking after each
// byte), cut to the width limit when wider, with a cap height of 8 points.
// Images are blank and sized to match, so layers show their true extent. Keeps
// what it was asked to draw.
class FakeTextRasterizer final : public TextRasterizer {
public:
    struct Call {
        TextLine segments;
        double height = 0;
        double scale = 0;
        RenderOptions options;
    };

    // Every render, in order.
    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    RenderedText renderLine(const TextLine& segments, double height, double scale,
                            const RenderOptions& options) const override;
    double measureLine(const TextLine& segments, const TextFont& font, double tracking) const override;
    double fontCapHeight(const TextFont& font) const override;

    mutable std::vector<Call> m_calls;
};

} // namespace corvane::testing
