import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A name over a smaller line in the secondary colour, 1 point apart.
ColumnLayout {
    id: lines

    property string title
    property string subtitle
    property bool medium: false

    Layout.fillWidth: true
    spacing: 1

    Label {
        objectName: "title"
        Layout.fillWidth: true
        text: lines.title
        elide: Text.ElideRight
        font.weight: lines.medium ? Font.Medium : Font.Normal
    }
    Caption {
        text: lines.subtitle
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }
}
