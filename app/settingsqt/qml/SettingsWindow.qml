import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// The settings window: the application's menu bar over seven tabs, 540 × 500
// points below it. Its adapters come from QtSettingsWindow.
ApplicationWindow {
    id: window

    required property QtObject settings
    required property QtObject model
    required property QtObject general
    required property QtObject following
    required property QtObject markets
    required property QtObject placement
    required property QtObject ticker
    required property QtObject alerts
    required property QtObject dataTab
    required property string version

    // The tab view's size; the menu bar comes on top.
    readonly property int tabViewWidth: 540
    readonly property int tabViewHeight: 500
    readonly property int fixedHeight: tabViewHeight + menuBar.implicitHeight

    title: "Lumaro Settings"
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowCloseButtonHint
    width: tabViewWidth
    height: fixedHeight
    minimumWidth: tabViewWidth
    maximumWidth: tabViewWidth
    minimumHeight: fixedHeight
    maximumHeight: fixedHeight

    menuBar: MainMenuBar {
        host: window
        onAbout: about.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            currentIndex: window.model.selectedTab

            // In the order of the model's tabs; the icons are the desktop's.
            Repeater {
                model: [
                    ["General", "preferences-system"],
                    ["Following", "starred"],
                    ["Markets", "x-office-spreadsheet"],
                    ["Ticker", "preferences-desktop-font"],
                    ["Alerts", "preferences-system-notifications"],
                    ["Placement", "video-display"],
                    ["Data", "network-wireless"],
                ]
                TabButton {
                    required property var modelData
                    required property int index
                    text: modelData[0]
                    icon.name: modelData[1]
                    display: AbstractButton.TextUnderIcon
                    onClicked: window.model.selectedTab = index
                }
            }
        }

        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: window.model.selectedTab

            TabPage {
                tabIndex: 0
                shownIndex: pages.currentIndex
                sourceComponent: GeneralTab {
                    model: window.model
                    settings: window.settings
                    general: window.general
                }
            }
            TabPage {
                tabIndex: 1
                shownIndex: pages.currentIndex
                sourceComponent: FollowingTab {
                    following: window.following
                }
            }
            TabPage {
                tabIndex: 2
                shownIndex: pages.currentIndex
                sourceComponent: MarketsTab {
                    markets: window.markets
                }
            }
            TabPage {
                tabIndex: 3
                shownIndex: pages.currentIndex
                sourceComponent: TickerTab {
                    settings: window.settings
                    ticker: window.ticker
                }
            }
            TabPage {
                tabIndex: 4
                shownIndex: pages.currentIndex
                sourceComponent: AlertsTab {
                    model: window.model
                    settings: window.settings
                    alerts: window.alerts
                }
            }
            TabPage {
                tabIndex: 5
                shownIndex: pages.currentIndex
                sourceComponent: PlacementTab {
                    settings: window.settings
                    placement: window.placement
                }
            }
            TabPage {
                tabIndex: 6
                shownIndex: pages.currentIndex
                sourceComponent: DataTab {
                    dataTab: window.dataTab
                }
            }
        }
    }

    Dialog {
        id: about
        objectName: "about"
        title: "About Lumaro"
        anchors.centerIn: parent
        width: 260
        padding: 20
        modal: true
        standardButtons: Dialog.Ok

        ColumnLayout {
            spacing: 6
            Label {
                text: "Lumaro"
                font.bold: true
                font.pointSize: Qt.application.font.pointSize * 1.3
            }
            Label {
                text: "Version " + window.version
            }
        }
    }
}
