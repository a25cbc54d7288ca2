import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A row of joined buttons, one per option of `options` ([label, raw value]
// pairs), the one whose value is `value` pressed. Clicking one reports its value.
RowLayout {
    id: segments

    property var options: []
    property string value
    signal chosen(string value)

    spacing: 0

    Repeater {
        model: segments.options
        Button {
            required property var modelData
            text: modelData[0]
            checked: modelData[1] === segments.value
            onClicked: {
                segments.chosen(modelData[1])
                // A click toggles the button; it shows the value again.
                checked = Qt.binding(() => modelData[1] === segments.value)
            }
        }
    }
}
