#pragma once

#include "platform/layers/Color.h"
#include "platform/layers/Geometry.h"
#include "platform/layers/Image.h"
#include "platform/layers/LayerValue.h"
#include "platform/layers/Path.h"

#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

enum class LayerKind { plain, shape, gradient };

// Where a layer's contents image sits in its bounds. `resize` stretches it to
// the bounds; the others keep its natural size (pixels ÷ contents scale).
enum class ContentsGravity { resize, center, bottomLeft };

// Every property of one layer at one moment: the model values a layer holds, or
// the values it presents at a media time with its animations applied. The shape
// and gradient fields are read only for layers of those kinds.
struct LayerState {
    LayerKind kind = LayerKind::plain;

    // Geometry, in the superlayer's coordinates (position) and the layer's own
    // (bounds). The anchor point is a unit point of the bounds that sits at
    // `position`; the transform applies about it.
    Rect bounds;
    Point position;
    Point anchorPoint{0.5, 0.5};
    double zPosition = 0;
    Transform transform;
    // Flips the coordinates of the sublayers (and the mask) vertically within the
    // bounds, so they can be laid out top-down. The layer's own contents stay
    // upright.
    bool geometryFlipped = false;

    double opacity = 1;
    bool hidden = false;
    bool masksToBounds = false;
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;

    ImagePtr contents;
    double contentsScale = 1;
    ContentsGravity contentsGravity = ContentsGravity::resize;
    // A promise that the layer's contents cover its bounds without transparency.
    bool opaque = false;

    // Shape layers.
    Path path;
    std::optional<Color> fillColor = Color::black();
    std::optional<Color> strokeColor;
    double lineWidth = 1;

    // Gradient layers: colours evenly spaced from the start to the end point, both
    // in the unit space of the bounds ((0, 0) bottom left).
    std::vector<Color> colors;
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};

    // The bounds placed in the superlayer's coordinates: the bounding box of the
    // transformed bounds around the anchor point.
    Rect frame() const;
    // Maps a point of this layer's bounds space into its superlayer's space. The
    // superlayer's state decides whether that space is flipped; pass none for a
    // root layer.
    AxisTransform toSuperlayer(const LayerState* superlayer) const;

    // The value of an animatable key path, or none when this kind of layer has
    // no such key path.
    std::optional<LayerValue> value(std::string_view keyPath) const;
    // Sets an animatable key path; false (and nothing changes) when the key path
    // is unknown for this kind of layer or the value is of another type.
    bool setValue(std::string_view keyPath, const LayerValue& value);

    // The variant index of the values a key path takes, or none when the key
    // path is not animatable on this kind of layer. The key paths: "opacity",
    // "position", "position.x", "position.y", "bounds", "anchorPoint",
    // "zPosition", "cornerRadius", "backgroundColor", "hidden", "transform",
    // "transform.scale", "transform.scale.x", "transform.scale.y",
    // "transform.translation.x", "transform.translation.y"; on shape layers also
    // "path", "fillColor", "strokeColor", "lineWidth"; on gradient layers
    // "startPoint" and "endPoint".
    static std::optional<size_t> valueType(LayerKind kind, std::string_view keyPath);
};

} // namespace corvane
