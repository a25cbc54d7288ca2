import QtQuick
import QtQuick.Layouts

// The market-data token: whether one is saved, and the way to the settings
// where it is entered. The token itself is never typed here.
Rectangle {
    id: page

    required property QtObject model

    implicitHeight: 38
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: Look.white(0.14)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        Rectangle {
            objectName: "tokenDot"
            width: 7
            height: 7
            radius: 3.5
            color: page.model.hasToken ? Look.green : Look.white(0.25)
        }
        Text {
            objectName: "tokenStatus"
            text: page.model.hasToken ? "Token saved · NIFTY, SENSEX, BANKNIFTY and ten large caps"
                                      : "No token yet"
            color: "white"
            font.pointSize: Look.size(11.5)
            font.weight: Font.Medium
        }
        Item {
            Layout.fillWidth: true
        }
        SubtleButton {
            visible: !page.model.hasToken
            title: "Add Token in Settings…"
            onAction: page.model.addToken()
        }
    }
}
