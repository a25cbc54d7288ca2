import QtQuick
import QtQuick.Controls.Fusion
import Corvane.Layouts

// One sport's suggestions: small buttons wrapped into lines flush right, each
// following its entry; one already followed is disabled and says so.
FlowLayout {
    id: flow

    // [{id, label, tooltip, followed}]
    property var picks: []
    signal picked(string id)

    spacing: 6

    Repeater {
        model: flow.picks

        // The hover area keeps the tooltip of a disabled button.
        Item {
            required property var modelData
            implicitWidth: button.implicitWidth
            implicitHeight: button.implicitHeight
            ToolTip.visible: hover.hovered
            ToolTip.delay: 600
            ToolTip.text: modelData.tooltip

            HoverHandler {
                id: hover
            }
            Button {
                id: button
                objectName: "pick:" + modelData.id
                anchors.fill: parent
                text: modelData.label
                enabled: !modelData.followed
                font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize * 0.9 : 9
                topPadding: 2
                bottomPadding: 2
                leftPadding: 8
                rightPadding: 8
                // The small size: as wide as its title needs.
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                onClicked: flow.picked(modelData.id)
            }
        }
    }
}
