/*
 * Blends two layer values by visiting both variants at once, so that the pair of types they hold
 * selects the overload of Blend that does the work.
 */
#include "platform/layers/LayerValue.h"

namespace corvane {

namespace {

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

struct Blend {
    double t;

    LayerValue operator()(double a, double b) const { return mix(a, b, t); }
    LayerValue operator()(Point a, Point b) const { return Point{mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
    LayerValue operator()(const Rect& a, const Rect& b) const {
        return Rect{mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
                    mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t)};
    }
    // A fraction beyond 1 can push a channel out of range: red from 0.2 to 1 at 1.1 gives 1.08,
    // which is clamped to 1.
    LayerValue operator()(const Color& a, const Color& b) const {
        return Color{mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t),
                     mix(a.alpha, b.alpha, t)}
            .clamped();
    }
    LayerValue operator()(const Path& a, const Path& b) const { return Path::interpolate(a, b, t); }
    LayerValue operator()(const Transform& a, const Transform& b) const {
        return Transform{mix(a.scaleX, b.scaleX, t), mix(a.scaleY, b.scaleY, t),
                         mix(a.translationX, b.translationX, t), mix(a.translationY, b.translationY, t)};
    }
    LayerValue operator()(bool a, bool b) const { return t < 1 ? a : b; }
    // Takes pairs of different types. For a double and a bool it is a closer match than the
    // overloads that would need a conversion, so such pairs are not blended as numbers.
    template <class A, class B>
    LayerValue operator()(const A&, const B& b) const {
        return b;
    }
};

} // namespace

LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t) {
    return std::visit(Blend{t}, from, to);
}

} // namespace corvane
