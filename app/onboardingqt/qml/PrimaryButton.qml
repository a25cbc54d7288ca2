import QtQuick

// The card's main button: a white capsule with its title in black.
CapsuleButton {
    implicitHeight: 24
    sidePadding: 12
    fill: "white"
    ink: "black"
    titleSize: 11.5
    titleWeight: Font.DemiBold
}
