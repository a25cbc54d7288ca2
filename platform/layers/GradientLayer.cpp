/*
 * Creates layers of the gradient kind; colours are written straight to the model and reported only
 * when they differ, while the two points go through setAnimatable under their key paths.
 */
#include "platform/layers/GradientLayer.h"

namespace corvane {

GradientLayerPtr GradientLayer::make() {
    return GradientLayerPtr(new GradientLayer());
}

GradientLayer::GradientLayer()
    : Layer(LayerKind::gradient) {}

void GradientLayer::setColors(std::vector<Color> colors) {
    if (mutableModel().colors != colors) {
        mutableModel().colors = std::move(colors);
        didChange();
    }
}

void GradientLayer::setStartPoint(Point point) {
    setAnimatable("startPoint", point);
}

void GradientLayer::setEndPoint(Point point) {
    setAnimatable("endPoint", point);
}

} // namespace corvane
