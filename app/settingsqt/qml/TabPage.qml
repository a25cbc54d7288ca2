import QtQuick

// One tab's page in the window's stack: made the first time its tab is shown,
// then kept, so that opening the window builds only the tab it opens on.
Loader {
    required property int tabIndex
    required property int shownIndex

    function makeWhenShown() {
        if (shownIndex === tabIndex)
            active = true
    }

    active: false
    onShownIndexChanged: makeWhenShown()
    Component.onCompleted: makeWhenShown()
}
