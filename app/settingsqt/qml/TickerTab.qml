import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// How the strip moves, how the top row is laid out, the pinned item, and two
// extras.
FormPage {
    id: tab

    property QtObject settings
    property QtObject ticker

    readonly property var laneChoices: [["Sports", "sports"], ["Markets", "markets"], ["Everything", "everything"]]
    readonly property bool isSplit: tab.settings.threadLayout === "split"

    FormSection {
        header: "Motion"

        FormRow {
            title: "Mode"
            Segmented {
                options: [["Scroll", "scroll"], ["Page", "page"], ["Pinned", "pinned"]]
                value: tab.settings.tickerMode
                onChosen: value => tab.settings.tickerMode = value
            }
        }
        SliderRow {
            objectName: "speed"
            enabled: tab.ticker.speedEnabled
            title: "Speed"
            from: tab.ticker.speedFrom
            to: tab.ticker.speedTo
            value: tab.ticker.speed
            valueText: tab.ticker.speedLabel
            onMoved: value => tab.ticker.moveSpeed(value)
        }
        SliderRow {
            enabled: tab.ticker.pageEnabled
            title: "Each page stays"
            from: tab.ticker.pageFrom
            to: tab.ticker.pageTo
            stepSize: 1
            value: tab.settings.pageInterval
            valueText: tab.ticker.pageLabel
            onMoved: value => tab.settings.pageInterval = value
        }
    }

    FormSection {
        header: "The top row"

        Picker {
            title: "Layout"
            options: [["One thread behind the notch", "single"], ["Split left and right", "split"]]
            value: tab.settings.threadLayout
            onChosen: value => tab.settings.threadLayout = value
        }
        Picker {
            visible: tab.isSplit
            title: "Left of the notch"
            options: tab.laneChoices
            value: tab.settings.leftLane
            onChosen: value => tab.settings.leftLane = value
        }
        Picker {
            visible: tab.isSplit
            title: "Right of the notch"
            options: tab.laneChoices
            value: tab.settings.rightLane
            onChosen: value => tab.settings.rightLane = value
        }
        FormRow {
            title: "Pinned"
            Label {
                text: tab.ticker.pinnedText
                color: palette.placeholderText
                elide: Text.ElideRight
                Layout.maximumWidth: 260
            }
            Button {
                visible: tab.ticker.canUnpin
                text: "Unpin"
                onClicked: tab.ticker.unpin()
            }
        }
        Picker {
            title: "Pinned side"
            options: [["Left of the notch", "left"], ["Right of the notch", "right"]]
            value: tab.settings.pinnedSide
            onChosen: value => tab.settings.pinnedSide = value
        }
        Caption {
            text: "In the panel, point at a row and click its pin; or right-click an item in the strip or the panel."
        }
    }

    FormSection {
        header: "Extras"

        Toggle {
            title: "Quote of the day between passes"
            value: tab.settings.showDailyQuote
            onSwitched: on => tab.settings.showDailyQuote = on
        }
        Toggle {
            title: "Open the panel when the pointer rests on the strip"
            value: tab.settings.expandOnHover
            onSwitched: on => tab.settings.expandOnHover = on
        }
    }
}
