import QtQuick
import QtQuick.Layouts

// What the strip should carry: three chips sharing the card's width.
RowLayout {
    id: page

    required property QtObject model

    spacing: 8

    Repeater {
        model: [
            ["Sports & Markets", "Both, in one thread", "both"],
            ["Sports", "Scores, races, tables", "sports"],
            ["Markets", "NSE and BSE prices", "markets"],
        ]
        Chip {
            required property var modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: modelData[0]
            detail: modelData[1]
            isOn: page.model.content === modelData[2]
            onAction: page.model.setContent(modelData[2])
        }
    }
}
