import QtQuick
import QtQuick.Layouts

// The welcome card: a header with the step's title, its place among the steps
// and what it asks, the page of the step, and the buttons that move through the
// flow. 468 points wide and as high as the model says; white on the outline.
Item {
    id: card

    required property QtObject model

    // Title and subtitle of each step.
    readonly property var headers: ({
        "welcome": ["Welcome to Lumaro",
                    "Live scores and prices, tucked behind your notch. What should it carry?"],
        "sports": ["Which sports?", "F1 is live now. The others play in the demo until their feeds arrive."],
        "picks": ["Anyone in particular?",
                  "Keep it all, or pick. Search for anyone else in Settings → Following."],
        "markets": ["Indian markets",
                    "Prices come from your own Upstox account through a read-only Analytics Token. It's free, can't place orders and is only ever sent to Upstox."],
        "style": ["How should it look?", "All of this can be changed later in Settings."],
        "finish": ["You're set",
                   "Point at the notch and the ticker drops below it. Click for the full list; right-click for Settings and pinning."],
    })
    readonly property var pages: ({
        "welcome": welcomePage,
        "sports": sportsPage,
        "picks": picksPage,
        "markets": marketsPage,
        "style": stylePage,
        "finish": finishPage,
    })
    readonly property bool isFinish: model.step === "finish"

    width: 468
    height: model.cardHeight

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        anchors.topMargin: 10
        anchors.bottomMargin: 14
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    objectName: "title"
                    Layout.alignment: Qt.AlignBaseline
                    text: card.headers[card.model.step][0]
                    color: "white"
                    font.pointSize: Look.size(14)
                    font.weight: Font.DemiBold
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "counter"
                    Layout.alignment: Qt.AlignBaseline
                    text: card.model.index + " / " + card.model.count
                    color: Look.white(0.4)
                    font.pointSize: Look.size(10)
                    font.weight: Font.Medium
                }
            }
            Text {
                objectName: "subtitle"
                Layout.fillWidth: true
                text: card.headers[card.model.step][1]
                color: Look.white(0.55)
                font.pointSize: Look.size(11)
                wrapMode: Text.Wrap
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.topMargin: 11
            sourceComponent: card.pages[card.model.step]
        }

        Item {
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            QuietButton {
                title: card.model.step === "welcome" ? "Skip" : "Back"
                onAction: card.model.step === "welcome" ? card.model.complete() : card.model.back()
            }
            Item {
                Layout.fillWidth: true
            }
            // The last page's quieter choice: the demo while there is live data,
            // else starting anyway.
            QuietButton {
                visible: card.isFinish
                title: card.model.hasLiveData ? "Watch the Demo" : "Start Anyway"
                onAction: card.model.finish(card.model.hasLiveData)
            }
            PrimaryButton {
                visible: !card.isFinish
                title: "Continue"
                onAction: card.model.next()
            }
            PrimaryButton {
                visible: card.isFinish
                title: card.model.hasLiveData ? "Start with Live Data" : "Watch the Demo"
                onAction: card.model.finish(!card.model.hasLiveData)
            }
        }
    }

    Component {
        id: welcomePage
        WelcomePage { model: card.model }
    }
    Component {
        id: sportsPage
        SportsPage { model: card.model }
    }
    Component {
        id: picksPage
        PicksPage { model: card.model }
    }
    Component {
        id: marketsPage
        MarketsPage { model: card.model }
    }
    Component {
        id: stylePage
        StylePage { model: card.model }
    }
    Component {
        id: finishPage
        FinishPage { model: card.model }
    }
}
