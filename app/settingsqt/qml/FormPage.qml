import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// One tab's page: its sections one under the other, scrolling when they do not
// fit. `appeared` comes each time the page comes on screen.
ScrollView {
    id: page

    default property alias sections: column.data
    signal appeared()

    // How far the page scrolls: to the end of its sections, or, when they get
    // shorter under the view (a search's results narrowing as its query
    // grows), to the end of the view, so that nothing on screen moves, least of
    // all the field being typed into. That room goes as the page is scrolled
    // back up.
    property real extent: 0

    function reach() {
        const view = contentItem ? contentItem.contentY + contentItem.height : 0
        extent = Math.max(column.implicitHeight, Math.min(extent, view))
    }

    onVisibleChanged: if (visible) appeared()
    Component.onCompleted: {
        reach()
        if (visible)
            appeared()
    }

    leftPadding: 20
    rightPadding: 20
    topPadding: 16
    bottomPadding: 16
    contentWidth: availableWidth
    contentHeight: extent
    clip: true

    Connections {
        target: column
        function onImplicitHeightChanged() { page.reach() }
    }
    Connections {
        target: page.contentItem
        function onContentYChanged() { page.reach() }
    }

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
