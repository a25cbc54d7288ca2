import QtQuick
import QtQuick.Controls.Fusion

// What the strip carries and how it moves, how often it fetches, demo mode,
// starting at login and the welcome card.
FormPage {
    id: tab

    property QtObject model
    property QtObject settings
    property QtObject general

    readonly property bool isDark: palette.window.hslLightness < 0.5

    FormSection {
        header: "What to show"

        Picker {
            title: "Show"
            options: [["Sports and markets", "both"], ["Sports only", "sports"], ["Markets only", "markets"]]
            value: tab.general.content
            onChosen: value => tab.general.content = value
        }
        Picker {
            title: "Style"
            options: [["Everything, scrolling", "everything"], ["Focused: one item, still", "focused"]]
            value: tab.general.density
            onChosen: value => tab.general.density = value
        }
        Caption {
            text: tab.general.density === "focused"
                  ? "Only the pinned item (or the most important one), not moving."
                  : "All you follow, moving through the top row, with a quote of the day between passes."
        }
    }

    FormSection {
        header: "Refresh"

        Picker {
            title: "Live scores and prices"
            options: [
                ["Live (every 15 seconds)", "live"],
                ["Every minute", "everyMinute"],
                ["Every 5 minutes", "every5Minutes"],
                ["Every 15 minutes", "every15Minutes"],
                ["Only when I ask", "manual"],
            ]
            value: tab.settings.refreshMode
            onChosen: value => tab.settings.refreshMode = value
        }
        Caption {
            text: "Fixtures, results and tables follow their own slower timetable whatever is chosen here."
        }
        Repeater {
            model: tab.model.quotaLines
            Caption {
                required property string modelData
                objectName: "quotaLine"
                text: modelData
                color: palette.windowText
            }
        }
    }

    FormSection {
        Toggle {
            title: "Demo mode"
            value: tab.settings.demoMode
            onSwitched: on => tab.settings.demoMode = on
        }
        Caption {
            text: "A scripted cricket chase, tennis match, race and prices, for showing the app when nothing is on."
        }
    }

    FormSection {
        Toggle {
            objectName: "openAtLogin"
            title: "Open Lumaro at login"
            value: tab.model.startsAtLogin
            onSwitched: on => tab.model.setStartsAtLogin(on)
        }
        Caption {
            objectName: "loginItemProblem"
            visible: tab.model.loginItemProblem !== ""
            text: tab.model.loginItemProblem
            color: tab.isDark ? "#ff6b61" : "#c4271b"
        }
        FormRow {
            title: "Welcome card"
            Button {
                objectName: "showWelcome"
                text: "Show It Again"
                onClicked: tab.model.showWelcome()
            }
        }
    }
}
