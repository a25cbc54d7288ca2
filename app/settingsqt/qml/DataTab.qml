import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// How the sources are doing, the market-data token and the live-timing
// account, and the credits. The secrets are typed into fields of the tab's own
// and stored only by Save; what is stored is never shown back, beyond the
// account's username.
FormPage {
    id: tab

    property QtObject dataTab

    onAppeared: tab.dataTab.appear()

    FormSection {
        header: "Now"

        SecondaryText {
            visible: tab.dataTab.nothingToReport
            text: "Nothing to report yet."
        }
        Repeater {
            model: tab.dataTab.statusLines
            Label {
                required property string modelData
                objectName: "statusLine"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: modelData
            }
        }
        Caption {
            objectName: "keyringNote"
            visible: tab.dataTab.keyringNote !== ""
            text: tab.dataTab.keyringNote
        }
    }

    FormSection {
        header: "Indian prices: Upstox"

        FormRow {
            title: "Analytics Token"
            SecondaryText {
                objectName: "tokenStatus"
                Layout.fillWidth: false
                text: tab.dataTab.tokenStatus
            }
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: token
                objectName: "tokenField"
                Layout.fillWidth: true
                placeholderText: "Paste the token"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            }
            Button {
                objectName: "saveToken"
                text: "Save"
                enabled: tab.dataTab.canSaveToken(token.text)
                onClicked: {
                    tab.dataTab.saveToken(token.text)
                    token.clear()
                }
            }
            Button {
                objectName: "removeToken"
                visible: tab.dataTab.hasToken
                text: "Remove"
                onClicked: tab.dataTab.removeToken()
            }
        }
        Caption {
            text: "A read-only token, valid for a year, from Upstox → Developer Apps → Analytics. It can't place orders. It is only ever sent to Upstox."
        }
        FormRow {
            title: "Prices shown"
            Button {
                objectName: "choosePrices"
                text: "Choose…"
                onClicked: tab.dataTab.choosePrices()
            }
        }
    }

    FormSection {
        header: "Formula 1: OpenF1"

        FormRow {
            title: "Account"
            SecondaryText {
                objectName: "accountStatus"
                Layout.fillWidth: false
                text: tab.dataTab.accountStatus
            }
        }
        Button {
            objectName: "signOut"
            visible: tab.dataTab.isSignedIn
            text: "Sign Out"
            onClicked: tab.dataTab.signOut()
        }
        FormRow {
            visible: !tab.dataTab.isSignedIn
            title: "Email"
            TextField {
                id: email
                objectName: "emailField"
                Layout.preferredWidth: 320
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            }
        }
        FormRow {
            visible: !tab.dataTab.isSignedIn
            title: "Password"
            TextField {
                id: password
                objectName: "passwordField"
                Layout.preferredWidth: 320
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            }
        }
        Button {
            objectName: "saveAccount"
            visible: !tab.dataTab.isSignedIn
            text: "Save"
            enabled: tab.dataTab.canSaveAccount(email.text, password.text)
            onClicked: {
                tab.dataTab.saveAccount(email.text, password.text)
                password.clear()
            }
        }
        Caption {
            text: "Live timing during a session needs a paid OpenF1 account. Without one the ticker shows the session as under way and its result afterwards."
        }
    }

    FormSection {
        header: "Credits"
        visible: tab.dataTab.attributionLines.length > 0

        Repeater {
            model: tab.dataTab.attributionLines
            Caption {
                required property string modelData
                objectName: "creditLine"
                text: modelData
            }
        }
    }
}
