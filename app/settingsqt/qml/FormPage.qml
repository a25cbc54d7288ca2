import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// One tab's page: its sections one under the other, scrolling when they do not
// fit. `appeared` comes each time the page comes on screen.
ScrollView {
    id: page

    default property alias sections: column.data
    signal appeared()

    onVisibleChanged: if (visible) appeared()
    Component.onCompleted: if (visible) appeared()

    leftPadding: 20
    rightPadding: 20
    topPadding: 16
    bottomPadding: 16
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        id: column

        // The title column of the page's wide rows: the widest title among
        // its sections' (see FormSection).
        readonly property real titleColumn: {
            let widest = 0
            for (let i = 0; i < children.length; ++i)
                if (children[i].widestTitle)
                    widest = Math.max(widest, children[i].widestTitle)
            return widest
        }

        width: page.availableWidth
        spacing: 18
    }
}
