import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A labelled row: the title at the left, the row's controls at the right. A
// wide row gives its controls the room the title leaves; the wide rows of a
// page (see FormSection) share one title column, so their controls start
// together.
RowLayout {
    id: row

    property string title
    property bool wide: false
    default property alias controls: slot.data
    // What the title needs on one line.
    readonly property real titleWidth: label.implicitWidth

    Layout.fillWidth: true
    spacing: 12

    Label {
        id: label
        Layout.fillWidth: !row.wide
        Layout.preferredWidth: row.wide && row.parent && row.parent.titleColumn ? row.parent.titleColumn : -1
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
