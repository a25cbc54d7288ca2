import QtQuick

// What the flow has set up, a line each.
Column {
    id: page

    required property QtObject model

    spacing: 6

    Repeater {
        model: page.model.summary
        Row {
            id: line
            required property string modelData
            width: page.width
            spacing: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: 4
                radius: 2
                color: Look.white(0.35)
            }
            Text {
                objectName: "summaryLine"
                width: line.width - 12
                text: line.modelData
                color: "white"
                font.pointSize: Look.size(11.5)
                wrapMode: Text.Wrap
            }
        }
    }
}
