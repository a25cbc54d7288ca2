import QtQuick
import QtQuick.Controls.Fusion

// A labelled switch showing `value`. Switching it reports the new state; the
// switch then shows `value` again, which is what the report made of it.
FormRow {
    id: toggle

    property bool value
    signal switched(bool on)

    Switch {
        checked: toggle.value
        onToggled: {
            toggle.switched(checked)
            checked = Qt.binding(() => toggle.value)
        }
    }
}
