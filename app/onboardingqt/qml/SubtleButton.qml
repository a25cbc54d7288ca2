import QtQuick

// A secondary button: a faint capsule with its title in the card's white.
CapsuleButton {
    implicitHeight: 22
    sidePadding: 10
    fill: Look.white(0.14)
    ink: "white"
    titleSize: 11
    titleWeight: Font.Medium
}
