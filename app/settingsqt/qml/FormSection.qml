import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A group of rows on a raised background, with an optional heading above it and
// an optional note below it, beside which `footerControls` go at the right.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: box.data
    property alias footerControls: footerRow.data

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

    RowLayout {
        visible: section.footer !== "" || footerRow.visibleChildren.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 6

        Caption {
            visible: section.footer !== ""
            Layout.alignment: Qt.AlignTop
            text: section.footer
        }
        RowLayout {
            id: footerRow
            Layout.alignment: Qt.AlignRight | Qt.AlignTop
        }
    }
}
