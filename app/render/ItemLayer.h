#pragma once

#include "engine/items/TickerItem.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/text/RenderedText.h"

#include <string>

namespace corvane {

// The layers of one ticker item in the row: an optional status dot, the text
// image, a bright copy of the text that flashes when the item pulses, a ring
// that widens from the dot during the pulse, and a separator dot after the text.
//
// The owner places `root()` (anchored at its left edge, half-way up, so its
// position is its left edge at mid-height), adds it to its own tree and removes
// it; the item layer builds, updates and animates what is inside. Geometry in
// points, y up, with textX = 11 when the item has a dot and 0 otherwise: the dot
// at (0, dotY, 6, 6) with dotY snapped to the pixel grid, the text at
// (textX, 0), and the separator 13 points after the text's room, in the middle
// of a 26-point gap. Main thread only.
class ItemLayer {
public:
    // Room before the text for the dot, and the gap after it that holds the separator.
    static constexpr double dotAllowance = 11;
    static constexpr double separatorGap = 26;
    static constexpr double dotDiameter = 6;
    static constexpr double separatorDiameter = 2.5;
    static constexpr double staleOpacity = 0.6;
    static constexpr double pulseDuration = 0.6;
    // Slowest clock rate a pulse makes up for.
    static constexpr double minimumClockRate = 0.01;

    // Builds the layers for `item` with its text image, `textCapacity` points
    // reserved for the text (the image may be narrower), the row `height` and the
    // display `scale`; the separator shows when `showSeparator` is set.
    ItemLayer(const TickerItem& item, const RenderedText& render, double textCapacity, double height,
              double scale, bool showSeparator);

    // Shows the item's current text image, dot colour and staleness without
    // rebuilding. The owner calls it only while the item has a dot exactly when
    // `hasDot()` says so and the image fits the text capacity; it moves neither
    // the dot nor the separator, and leaves the dot's colour alone for an item
    // without one.
    void update(const TickerItem& item, const RenderedText& render);

    // Flashes the bright text and, with a dot, widens the ring. `at` is the begin
    // time in the time of the root's superlayer; `clockRate` is how many seconds
    // of that time pass per real second (raised to 0.01 when lower), so the pulse
    // lasts 0.6 s of real time however fast that clock runs. A new pulse replaces
    // one still running.
    void pulse(double at, double clockRate);

    const LayerPtr& root() const { return m_root; }
    const std::string& itemID() const { return m_itemID; }
    double textCapacity() const { return m_textCapacity; }
    bool hasDot() const { return m_hasDot; }
    const ShapeLayerPtr& dot() const { return m_dot; }
    const ShapeLayerPtr& ring() const { return m_ring; }
    const LayerPtr& text() const { return m_text; }
    const LayerPtr& bright() const { return m_bright; }
    const ShapeLayerPtr& separator() const { return m_separator; }

    // The fill of a status dot (and the stroke of its ring).
    static Color dotColor(StatusDot dot);

private:
    LayerPtr m_root;
    std::string m_itemID;
    double m_textCapacity;
    bool m_hasDot;
    ShapeLayerPtr m_dot;
    ShapeLayerPtr m_ring;
    LayerPtr m_text;
    LayerPtr m_bright;
    ShapeLayerPtr m_separator;
};

} // namespace corvane
