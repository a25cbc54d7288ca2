import QtQuick

// The card's main button: a white capsule with its title in black. Only the
// capsule takes the press.
Pressable {
    id: button

    property string title

    implicitWidth: label.implicitWidth + 2 * 12
    implicitHeight: 24
    mask: CapsuleMask { item: button }

    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "white"
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        color: "black"
        font.pointSize: Look.size(11.5)
        font.weight: Font.DemiBold
    }
}
