/*
 * Sets the properties of a shape layer. The path, the line width and changes between two colours
 * go through `setAnimatable` under their key path; a change to or from no colour is written
 * straight to the model.
 */
#include "platform/layers/ShapeLayer.h"

namespace corvane {

ShapeLayerPtr ShapeLayer::make() {
    return ShapeLayerPtr(new ShapeLayer());
}

ShapeLayer::ShapeLayer()
    : Layer(LayerKind::shape) {}

void ShapeLayer::setPath(const Path& path) {
    setAnimatable("path", path);
}

void ShapeLayer::setLineWidth(double width) {
    setAnimatable("lineWidth", width);
}

void ShapeLayer::setFillColor(std::optional<Color> color) {
    setColor("fillColor", &LayerState::fillColor, color);
}

void ShapeLayer::setStrokeColor(std::optional<Color> color) {
    setColor("strokeColor", &LayerState::strokeColor, color);
}

void ShapeLayer::setColor(std::string_view keyPath, std::optional<Color> LayerState::*field,
                          std::optional<Color> color) {
    auto& current = mutableModel().*field;
    // An equal colour returns before `didChange` or `setAnimatable` is called.
    if (current == color)
        return;
    if (!color || !current) {
        // To or from no colour: nothing to blend, the change shows at once.
        current = color;
        didChange();
        return;
    }
    // Both colours exist here, so dereferencing is valid.
    setAnimatable(keyPath, *color);
}

} // namespace corvane
