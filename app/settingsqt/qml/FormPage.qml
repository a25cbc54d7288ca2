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
        width: page.availableWidth
        spacing: 18
    }
}
