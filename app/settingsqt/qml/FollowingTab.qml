import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// Which sports, teams, players and competitions the strip follows: whole sports
// on and off, the followed entries in their order, and a search with
// suggestions to add more.
FormPage {
    id: tab

    property QtObject following

    onAppeared: tab.following.appear()

    FormSection {
        objectName: "sportsOff"
        visible: !tab.following.sportsShown

        SecondaryText {
            text: "Sports are switched off in General → What to show."
        }
    }

    FormSection {
        header: "Sports"

        Repeater {
            model: tab.following.sports

            RowLayout {
                required property var modelData
                objectName: "sport:" + modelData.sport
                Layout.fillWidth: true

                RowLayout {
                    spacing: 6
                    Layout.alignment: Qt.AlignVCenter
                    Label {
                        text: modelData.name
                    }
                    Caption {
                        Layout.fillWidth: false
                        text: modelData.caption
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                Switch {
                    checked: modelData.on
                    onToggled: {
                        tab.following.toggle(modelData.sport)
                        // Refused for the last sport: it shows the stored state again.
                        checked = Qt.binding(() => modelData.on)
                    }
                }
            }
        }
    }

    FormSection {
        header: "Following"
        footer: "Drag to reorder. Starred ones come first in the ticker, in this order. A team or player shows only their matches; in F1 a driver or team is shown in every race order and table, wherever they are."

        ColumnLayout {
            objectName: "follows"
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                model: tab.following.rows

                DragRow {
                    id: followRow
                    required property var modelData
                    objectName: "follow:" + modelData.id
                    onDropped: (from, to) => tab.following.moveRow(from, to)
                    onMenuRequested: menu.popup()

                    // A whole sport has no star, only its room, so that names line up.
                    Item {
                        implicitWidth: star.implicitWidth
                        implicitHeight: star.implicitHeight
                        IconButton {
                            id: star
                            objectName: "star"
                            anchors.fill: parent
                            visible: !followRow.modelData.isWhole
                            symbol: followRow.modelData.isFavourite ? "★" : "☆"
                            tint: followRow.modelData.isFavourite ? "#f5b400" : palette.placeholderText
                            tip: followRow.modelData.starTooltip
                            onClicked: tab.following.toggleFavourite(followRow.modelData.id)
                        }
                    }
                    TitledLines {
                        title: followRow.modelData.name
                        subtitle: followRow.modelData.caption
                    }
                    IconButton {
                        objectName: "stop"
                        symbol: "⊖"
                        tip: "Stop following"
                        onClicked: tab.following.stopFollowing(followRow.modelData.id)
                    }

                    Menu {
                        id: menu
                        MenuItem {
                            text: "Move Up"
                            onTriggered: tab.following.move(followRow.modelData.id, -1)
                        }
                        MenuItem {
                            text: "Move Down"
                            onTriggered: tab.following.move(followRow.modelData.id, 1)
                        }
                        MenuSeparator {}
                        MenuItem {
                            text: "Stop Following"
                            onTriggered: tab.following.stopFollowing(followRow.modelData.id)
                        }
                    }
                }
            }
        }
    }

    FormSection {
        header: "Add"

        SearchField {
            query: tab.following.query
            prompt: tab.following.searchPrompt
            onEdited: text => tab.following.query = text
        }

        // Kept while a query shows its results instead, so that their titles
        // keep the title column, and the search field its place, as one types.
        Repeater {
            model: tab.following.suggestions

            FormRow {
                required property var modelData
                visible: tab.following.addContent === "suggestions"
                objectName: "suggestions:" + modelData.sport
                title: modelData.name
                wide: true

                QuickPicks {
                    Layout.fillWidth: true
                    picks: modelData.picks
                    onPicked: id => tab.following.add(id)
                }
            }
        }

        SecondaryText {
            objectName: "nothingFound"
            visible: tab.following.addContent === "nothingFound"
            text: "Nothing found."
        }

        Repeater {
            model: tab.following.addContent === "results" ? tab.following.results : []

            RowLayout {
                required property var modelData
                objectName: "result:" + modelData.id
                Layout.fillWidth: true

                TitledLines {
                    title: modelData.name
                    subtitle: modelData.caption
                }
                SecondaryText {
                    visible: modelData.followed
                    Layout.fillWidth: false
                    text: "Following"
                }
                Button {
                    objectName: "follow"
                    visible: !modelData.followed
                    text: "Follow"
                    onClicked: tab.following.add(modelData.id)
                }
            }
        }

        Caption {
            objectName: "problem"
            visible: tab.following.problem !== ""
            text: tab.following.problem
        }
    }
}
