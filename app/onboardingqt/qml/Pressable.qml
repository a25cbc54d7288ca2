import QtQuick

// The press look every control of the card shares: while the mouse button is
// held on the control its content shows at 60 % opacity, at once and with no
// other change. A release on it runs `action`. `mask`, when set, is the part
// that takes the press (an object with contains(point)); else the whole control.
Item {
    id: control

    default property alias content: face.data
    property alias mask: area.containmentMask
    readonly property bool isPressed: area.containsPress

    signal action

    Item {
        id: face
        anchors.fill: parent
        opacity: control.isPressed ? 0.6 : 1
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: control.action()
    }
}
