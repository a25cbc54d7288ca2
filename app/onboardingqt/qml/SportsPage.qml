import QtQuick
import QtQuick.Layouts

// Which sports: a chip for each, on while the sport is followed.
RowLayout {
    id: page

    required property QtObject model

    spacing: 8

    Repeater {
        model: page.model.sports
        Chip {
            required property var modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: modelData.name
            detail: modelData.isLive ? "Live" : "Demo for now"
            isLive: modelData.isLive
            isOn: modelData.isOn
            onAction: page.model.toggleSport(modelData.sport)
        }
    }
}
