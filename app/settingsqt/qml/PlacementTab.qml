import QtQuick

// Where the strip rests, how far it reaches, how wide the strip below the notch
// is, and what it does in full-screen applications and on screens without a
// notch.
FormPage {
    id: tab

    property QtObject settings
    property QtObject placement

    readonly property bool inTopRow: tab.settings.placement === "band"

    FormSection {
        header: "Where the ticker rests"

        Picker {
            title: "Rest"
            options: [["In the top row, behind the notch", "band"], ["In a strip below the notch", "belowNotch"]]
            value: tab.settings.placement
            onChosen: value => tab.settings.placement = value
        }
        Toggle {
            objectName: "fullWidth"
            visible: tab.inTopRow
            title: "Use the full width of the screen"
            value: tab.placement.fullWidth
            onSwitched: on => tab.placement.fullWidth = on
        }
        SliderRow {
            visible: tab.inTopRow
            enabled: tab.placement.reachEnabled
            title: "Reach each side"
            from: tab.placement.reachFrom
            to: tab.placement.reachTo
            value: tab.placement.reach
            valueText: tab.placement.reachLabel
            onMoved: value => tab.placement.moveReach(value)
        }
        Caption {
            visible: tab.inTopRow
            text: "In the top row the ticker can cover menu titles and status icons. Move the pointer up there and it drops below the notch, out of their way."
        }
        SliderRow {
            objectName: "stripWidth"
            title: "Strip width"
            from: tab.placement.stripWidthFrom
            to: tab.placement.stripWidthTo
            value: tab.placement.stripWidth
            valueText: tab.placement.stripWidthLabel
            onMoved: value => tab.placement.moveStripWidth(value)
        }
    }

    FormSection {
        header: "Other situations"

        Picker {
            title: "In full-screen apps"
            options: [["Use the whole top row", "fullWidth"], ["Same as on the desktop", "unchanged"], ["Hide", "hide"]]
            value: tab.settings.fullScreenBehavior
            onChosen: value => tab.settings.fullScreenBehavior = value
        }
        Picker {
            title: "On a screen with no notch"
            options: [["Draw one", "simulatedNotch"], ["Hide", "hide"]]
            value: tab.settings.nonNotchBehavior
            onChosen: value => tab.settings.nonNotchBehavior = value
        }
    }
}
