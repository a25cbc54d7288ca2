import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A group of rows on a raised background, with an optional heading above it and
// an optional note below it.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: box.data

    Layout.fillWidth: true
    spacing: 6

    Label {
        objectName: "sectionHeader"
        visible: section.header !== ""
        Layout.leftMargin: 6
        text: section.header
        font.weight: Font.DemiBold
        color: palette.placeholderText
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight + 2 * box.anchors.margins
        radius: 6
        color: palette.base
        border.color: palette.mid
        border.width: 1

        ColumnLayout {
            id: box
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
        }
    }

    Caption {
        visible: section.footer !== ""
        Layout.leftMargin: 6
        text: section.footer
    }
}
