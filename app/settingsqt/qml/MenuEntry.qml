import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A menu item with a shortcut that works in the whole window and shows at the
// item's right.
MenuItem {
    id: entry

    property string title
    property string keys
    signal chosen()

    action: Action {
        text: entry.title
        shortcut: entry.keys
        onTriggered: entry.chosen()
    }

    contentItem: RowLayout {
        spacing: 24
        Label {
            Layout.fillWidth: true
            text: entry.title
            color: entry.highlighted ? entry.palette.highlightedText : entry.palette.text
        }
        Label {
            visible: entry.keys !== ""
            text: entry.keys
            color: entry.highlighted ? entry.palette.highlightedText : entry.palette.placeholderText
        }
    }
}
