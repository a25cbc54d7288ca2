import QtQuick
import QtQuick.Controls.Fusion

// A labelled pop-up choice among `options`, [label, raw value] pairs, showing
// the option whose value is `value`. Choosing one reports its value; what is
// shown then follows `value` again, whatever became of the choice.
FormRow {
    id: picker

    property var options: []
    property string value
    signal chosen(string value)

    function indexOf(value) {
        return options.findIndex(option => option[1] === value)
    }

    ComboBox {
        id: box
        model: picker.options.map(option => option[0])
        currentIndex: picker.indexOf(picker.value)
        implicitContentWidthPolicy: ComboBox.WidestText
        onActivated: index => {
            picker.chosen(picker.options[index][1])
            currentIndex = Qt.binding(() => picker.indexOf(picker.value))
        }
    }
}
