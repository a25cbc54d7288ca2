#pragma once

#include "platform/layers/Layer.h"

namespace corvane {

class ShapeLayer;
using ShapeLayerPtr = std::shared_ptr<ShapeLayer>;

// A layer that draws a vector outline in its own coordinates: filled (by the
// non-zero winding rule) with `fillColor`, opaque black unless set, and stroked
// along its middle with `strokeColor`, none unless set, `lineWidth` wide.
class ShapeLayer : public Layer {
public:
    static ShapeLayerPtr make();

    const Path& path() const { return model().path; }
    void setPath(const Path& path);
    std::optional<Color> fillColor() const { return model().fillColor; }
    void setFillColor(std::optional<Color> color);
    std::optional<Color> strokeColor() const { return model().strokeColor; }
    void setStrokeColor(std::optional<Color> color);
    double lineWidth() const { return model().lineWidth; }
    void setLineWidth(double width);

private:
    ShapeLayer();
    void setColor(std::string_view keyPath, std::optional<Color> LayerState::*field,
                  std::optional<Color> color);
};

} // namespace corvane
