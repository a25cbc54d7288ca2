import QtQuick

// A button drawn as a capsule with its title in the middle. Only the capsule
// takes the press.
Pressable {
    id: button

    property string title
    property color fill
    property color ink
    // Beside the title, on each side.
    property real sidePadding
    property real titleSize
    property int titleWeight

    implicitWidth: label.implicitWidth + 2 * sidePadding
    mask: CapsuleMask { item: button }

    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.fill
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        color: button.ink
        font.pointSize: Look.size(button.titleSize)
        font.weight: button.titleWeight
    }
}
