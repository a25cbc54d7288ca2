import QtQuick

// Teams, players and competitions: a row of compact chips for each followed
// sport, after the sport's name.
Column {
    id: page

    required property QtObject model

    spacing: 6

    Repeater {
        model: page.model.pickRows
        ChipRow {
            required property var modelData
            label: modelData.name
            chips: modelData.picks.map(pick => [pick.title, pick.isOn, () => page.model.togglePick(pick.id)])
        }
    }
}
