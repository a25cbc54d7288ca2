import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// The watch list: why it may not be what the strip shows, the instruments in
// their order, and a search of the exchanges' catalogue to add more.
FormPage {
    id: tab

    property QtObject markets

    onAppeared: tab.markets.appear()

    FormSection {
        visible: tab.markets.notice !== ""

        SecondaryText {
            objectName: "notice"
            text: tab.markets.notice
        }
    }

    FormSection {
        header: "Your prices"
        footer: tab.markets.listFooter
        footerControls: Button {
            objectName: "reset"
            visible: tab.markets.canReset
            text: "Reset"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Back to the starting thirteen"
            onClicked: tab.markets.reset()
        }

        ColumnLayout {
            objectName: "instruments"
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                model: tab.markets.rows

                DragRow {
                    id: instrumentRow
                    required property var modelData
                    objectName: "instrument:" + modelData.key
                    onDropped: (from, to) => tab.markets.moveRow(from, to)
                    onMenuRequested: menu.popup()

                    TitledLines {
                        title: instrumentRow.modelData.symbol
                        subtitle: instrumentRow.modelData.caption
                        medium: true
                    }
                    IconButton {
                        objectName: "remove"
                        symbol: "⊖"
                        tip: "Remove from the ticker"
                        onClicked: tab.markets.remove(instrumentRow.modelData.key)
                    }

                    Menu {
                        id: menu
                        MenuItem {
                            text: "Move Up"
                            onTriggered: tab.markets.move(instrumentRow.modelData.key, -1)
                        }
                        MenuItem {
                            text: "Move Down"
                            onTriggered: tab.markets.move(instrumentRow.modelData.key, 1)
                        }
                        MenuSeparator {}
                        MenuItem {
                            text: "Remove"
                            onTriggered: tab.markets.remove(instrumentRow.modelData.key)
                        }
                    }
                }
            }
        }
    }

    FormSection {
        header: "Add"
        footer: tab.markets.searchFooter

        SearchField {
            query: tab.markets.query
            prompt: tab.markets.searchPrompt
            onEdited: text => tab.markets.query = text
        }

        RowLayout {
            objectName: "loading"
            visible: tab.markets.status === "loading"
            spacing: 8
            BusyIndicator {
                implicitWidth: 18
                implicitHeight: 18
                padding: 0
                running: parent.visible
            }
            SecondaryText {
                text: "Reading Upstox's list of shares and indices…"
            }
        }

        RowLayout {
            objectName: "failed"
            visible: tab.markets.status === "failed"
            Layout.fillWidth: true
            SecondaryText {
                text: tab.markets.failureText
            }
            Button {
                objectName: "tryAgain"
                text: "Try Again"
                onClicked: tab.markets.tryAgain()
            }
        }

        SecondaryText {
            objectName: "nothingFound"
            visible: tab.markets.status === "nothingFound"
            text: "Nothing found."
        }

        // As many rows as results can be, made once and shown as results
        // fill them: a keystroke then changes texts, not rows, and its results
        // are on screen by the next frame.
        Repeater {
            model: tab.markets.resultLimit

            RowLayout {
                id: result
                required property int index
                readonly property var entry: tab.markets.results[index]
                visible: entry !== undefined
                objectName: visible ? "result:" + entry.key : ""
                Layout.fillWidth: true

                TitledLines {
                    title: result.visible ? result.entry.symbol : ""
                    subtitle: result.visible ? result.entry.caption : ""
                    medium: true
                }
                SecondaryText {
                    visible: result.visible && result.entry.listed
                    Layout.fillWidth: false
                    text: "Added"
                }
                Button {
                    objectName: "add"
                    visible: result.visible && !result.entry.listed
                    enabled: tab.markets.canAdd
                    text: "Add"
                    onClicked: tab.markets.add(result.entry.key)
                }
            }
        }
    }
}
