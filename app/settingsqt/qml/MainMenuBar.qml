import QtQuick
import QtQuick.Controls.Fusion

// The application's menu: Lumaro, Edit and Window, with their shortcuts. The
// edit commands act on the text field that has the focus, if any.
MenuBar {
    id: bar

    required property ApplicationWindow host
    signal about()

    function edit(command) {
        const item = bar.host.activeFocusItem
        if (item && typeof item[command] === "function")
            item[command]()
    }

    Menu {
        title: "Lumaro"
        MenuEntry {
            title: "About Lumaro"
            onChosen: bar.about()
        }
        MenuSeparator {}
        MenuEntry {
            title: "Settings…"
            keys: "Ctrl+,"
            onChosen: {
                bar.host.raise()
                bar.host.requestActivate()
            }
        }
        MenuSeparator {}
        MenuEntry {
            // The desktop has no hiding of a whole application: the window
            // goes to the task bar.
            title: "Hide Lumaro"
            keys: "Ctrl+H"
            onChosen: bar.host.showMinimized()
        }
        MenuEntry {
            title: "Quit Lumaro"
            keys: "Ctrl+Q"
            onChosen: Qt.quit()
        }
    }
    Menu {
        title: "Edit"
        MenuEntry {
            title: "Undo"
            keys: "Ctrl+Z"
            onChosen: bar.edit("undo")
        }
        MenuSeparator {}
        MenuEntry {
            title: "Cut"
            keys: "Ctrl+X"
            onChosen: bar.edit("cut")
        }
        MenuEntry {
            title: "Copy"
            keys: "Ctrl+C"
            onChosen: bar.edit("copy")
        }
        MenuEntry {
            title: "Paste"
            keys: "Ctrl+V"
            onChosen: bar.edit("paste")
        }
        MenuEntry {
            title: "Select All"
            keys: "Ctrl+A"
            onChosen: bar.edit("selectAll")
        }
    }
    Menu {
        title: "Window"
        MenuEntry {
            title: "Minimize"
            keys: "Ctrl+M"
            onChosen: bar.host.showMinimized()
        }
        MenuEntry {
            title: "Close"
            keys: "Ctrl+W"
            onChosen: bar.host.close()
        }
    }
}
