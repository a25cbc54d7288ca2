import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A group of rows on a raised background, with an optional heading above it and
// an optional note below it, beside which `footerControls` go at the right.
// Its wide rows (FormRow) line their titles up on the page's title column.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: box.data
    property alias footerControls: footerRow.data
    // The widest title among its wide rows, hidden ones included, so that a
    // row coming or going moves no other.
    readonly property real widestTitle: {
        let widest = 0
        for (let i = 0; i < box.children.length; ++i) {
            const row = box.children[i]
            if (row.wide)
                widest = Math.max(widest, row.titleWidth)
        }
        return widest
    }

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
            readonly property real titleColumn: section.parent ? section.parent.titleColumn || 0 : 0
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
