#pragma once

#include "platform/layers/Layer.h"

#include <vector>

namespace corvane {

class GradientLayer;
using GradientLayerPtr = std::shared_ptr<GradientLayer>;

// A layer filled with a linear gradient through `colors`, evenly spaced along the
// line from `startPoint` to `endPoint`. Both points are in the unit space of the
// bounds, (0, 0) at the bottom left and (1, 1) at the top right; beyond the ends
// the end colours continue. No colours draw nothing; one colour fills the bounds.
class GradientLayer : public Layer {
public:
    static GradientLayerPtr make();

    const std::vector<Color>& colors() const { return model().colors; }
    void setColors(std::vector<Color> colors);
    Point startPoint() const { return model().startPoint; }
    void setStartPoint(Point point);
    Point endPoint() const { return model().endPoint; }
    void setEndPoint(Point point);

private:
    GradientLayer();
};

} // namespace corvane
