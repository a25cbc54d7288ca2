import QtQuick

// A button that is only its dimmed title; its whole rectangle takes the press.
Pressable {
    id: button

    property string title

    implicitWidth: label.implicitWidth + 2 * 8
    implicitHeight: 24

    Accessible.role: Accessible.Button
    Accessible.name: title

    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        color: Look.white(0.6)
        font.pointSize: Look.size(11.5)
        font.weight: Font.Medium
    }
}
