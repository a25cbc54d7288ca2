import QtQuick

// A row label and a row of compact chips, each given as [title, on, action].
Row {
    id: row

    property string label
    property var chips: []

    spacing: 10

    RowLabel {
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
    }
    Row {
        spacing: 6
        Repeater {
            model: row.chips
            Chip {
                required property var modelData
                compact: true
                title: modelData[0]
                isOn: modelData[1]
                onAction: modelData[2]()
            }
        }
    }
}
