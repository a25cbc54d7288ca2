pragma Singleton
import QtQuick

// What the card's views share of their look: font sizes in points of the card
// and the colours that are not plain white or black.
QtObject {
    // Font points per point of the card (a pixel at scale 1); the host sets it
    // for the screen's resolution.
    property real fontPoints: 0.75

    // The font size for `size` points of the card.
    function size(points) {
        return points * fontPoints
    }

    // The foreground's green: the live dot on a dark chip, a saved token.
    readonly property color green: "#30d158"
    // The live dot on a white chip.
    readonly property color darkGreen: Qt.rgba(0, 0.55, 0.25, 1)

    function white(opacity) {
        return Qt.rgba(1, 1, 1, opacity)
    }
}
