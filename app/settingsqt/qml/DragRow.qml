import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A row of a list the user reorders by dragging: its parts laid out left to
// right, 8 points apart, over an area that drags the row up and down and opens
// its context menu on a right click. The other rows of the list are its
// DragRow siblings. A drop reports the row's index and the index of the row it
// now comes before (the row count for the end), counted in the list as it was.
Item {
    id: row

    required property int index
    default property alias parts: layout.data
    readonly property bool isDragRow: true
    signal dropped(int from, int to)
    signal menuRequested()

    // The index of the row that the dragged row's middle is now above.
    function dropIndex() {
        const middle = row.y + body.y + row.height / 2
        const siblings = row.parent.children
        let to = 0
        for (let i = 0; i < siblings.length; ++i)
            if (siblings[i].isDragRow && siblings[i].y + siblings[i].height / 2 < middle)
                to++
        return to
    }

    Layout.fillWidth: true
    implicitHeight: layout.implicitHeight
    z: area.drag.active ? 1 : 0

    Item {
        id: body
        width: row.width
        height: row.height

        MouseArea {
            id: area
            objectName: "dragArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            // The page scrolls under a drag unless the row keeps it.
            preventStealing: true
            drag.target: body
            drag.axis: Drag.YAxis
            drag.minimumY: -row.y
            drag.maximumY: row.parent.height - row.y - row.height
            cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: mouse => {
                if (mouse.button === Qt.RightButton)
                    row.menuRequested()
            }
            onReleased: {
                if (body.y === 0)
                    return
                const to = row.dropIndex()
                body.y = 0
                row.dropped(row.index, to)
            }
        }

        RowLayout {
            id: layout
            anchors.fill: parent
            spacing: 8
        }
    }
}
