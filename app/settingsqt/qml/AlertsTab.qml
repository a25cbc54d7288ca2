import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// What happens when something big happens to an item: notifications, and for
// each kind of change whether the item pulses and whether it is notified; and
// which big moments take over the row.
FormPage {
    id: tab

    property QtObject model
    property QtObject settings
    property QtObject alerts

    FormSection {
        header: "Notifications"
        footer: "Off unless you turn them on. At most one a minute for each event."

        Toggle {
            objectName: "sendNotifications"
            title: "Send notifications"
            value: tab.settings.notificationsEnabled
            onSwitched: on => tab.alerts.setNotifications(on)
        }
        RowLayout {
            visible: tab.alerts.statusLine !== ""
            Layout.fillWidth: true
            Label {
                objectName: "notificationStatus"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: tab.alerts.statusLine
                color: palette.placeholderText
            }
            Button {
                objectName: "openNotificationSettings"
                visible: tab.alerts.offersSystemSettings
                text: "Open system settings"
                onClicked: tab.model.openNotificationSettings()
            }
        }
        Toggle {
            visible: tab.settings.notificationsEnabled
            title: "Play a sound"
            value: tab.settings.notificationSound
            onSwitched: on => tab.settings.notificationSound = on
        }
        FormRow {
            visible: tab.settings.notificationsEnabled
            title: "Check they arrive"
            Button {
                enabled: tab.alerts.canSendTest
                text: "Send a Test Notification"
                onClicked: tab.model.sendTestNotification()
            }
        }
    }

    Repeater {
        model: tab.alerts.groups

        FormSection {
            id: group
            required property var modelData
            header: modelData.name

            Repeater {
                model: group.modelData.kinds

                RowLayout {
                    id: kindRow
                    required property var modelData
                    readonly property string kind: modelData.kind
                    Layout.fillWidth: true

                    Label {
                        Layout.fillWidth: true
                        text: kindRow.modelData.title
                        wrapMode: Text.WordWrap
                    }
                    CheckBox {
                        objectName: "pulse:" + kindRow.kind
                        text: "Pulse"
                        checked: tab.alerts.pulsing[kindRow.kind]
                        onToggled: {
                            tab.alerts.setPulses(kindRow.kind, checked)
                            checked = Qt.binding(() => tab.alerts.pulsing[kindRow.kind])
                        }
                    }
                    CheckBox {
                        objectName: "notify:" + kindRow.kind
                        text: "Notify"
                        enabled: tab.settings.notificationsEnabled
                        checked: tab.alerts.notifying[kindRow.kind]
                        onToggled: {
                            tab.alerts.setNotifies(kindRow.kind, checked)
                            checked = Qt.binding(() => tab.alerts.notifying[kindRow.kind])
                        }
                    }
                }
            }
        }
    }

    FormSection {
        footer: "Pulse: the item brightens for a moment and, for a wicket or a set won, moves to the front."

        Picker {
            title: "Big moments take over the row"
            options: [["For the pinned event", "pinned"], ["For anything major", "allMajor"], ["Never", "off"]]
            value: tab.settings.takeoverPolicy
            onChosen: value => tab.settings.takeoverPolicy = value
        }
    }
}
