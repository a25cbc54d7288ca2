import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A labelled row: the title at the left, the row's controls at the right. A
// wide row gives its controls the room the title leaves.
RowLayout {
    id: row

    property string title
    property bool wide: false
    default property alias controls: slot.data

    Layout.fillWidth: true
    spacing: 12

    Label {
        Layout.fillWidth: !row.wide
        Layout.fillHeight: true
        text: row.title
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
    }

    RowLayout {
        id: slot
        Layout.fillWidth: row.wide
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        spacing: 8
    }
}
