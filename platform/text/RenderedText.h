#pragma once

#include "platform/layers/Geometry.h"
#include "platform/layers/Image.h"

namespace corvane {

// A line of text drawn into bitmaps: the normal image and the "bright" one shown
// while the item pulses (secondary runs in full white), both at the size asked
// for. An image is absent when its bitmap could not be made, and the bright one
// when it was not asked for; the size is always computed.
struct RenderedText {
    ImagePtr image;
    ImagePtr brightImage;
    // Width: the line's typographic width rounded up to a whole device pixel;
    // height: the height asked for. In points.
    Size size;

    bool operator==(const RenderedText&) const = default;
};

} // namespace corvane
