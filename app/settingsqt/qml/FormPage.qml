import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// One tab's page: its sections one under the other, scrolling when they do not
// fit.
ScrollView {
    id: page

    default property alias sections: column.data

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
