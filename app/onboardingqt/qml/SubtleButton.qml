import QtQuick

// A secondary button: a faint capsule with its title in the card's white. Only
// the capsule takes the press.
Pressable {
    id: button

    property string title

    implicitWidth: label.implicitWidth + 2 * 10
    implicitHeight: 22
    mask: CapsuleMask { item: button }

    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Look.white(0.14)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        color: "white"
        font.pointSize: Look.size(11)
        font.weight: Font.Medium
    }
}
