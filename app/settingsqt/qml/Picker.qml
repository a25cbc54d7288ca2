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

        // What the widest entry of the open list needs: the chosen one is
        // drawn in bold, wider than the box's own text.
        readonly property real widestEntry: {
            const entries = popup.contentItem.contentItem.children
            let widest = 0
            for (let i = 0; i < entries.length; ++i)
                widest = Math.max(widest, entries[i].implicitContentWidth + entries[i].leftPadding
                                  + entries[i].rightPadding)
            return widest + popup.leftPadding + popup.rightPadding
        }

        model: picker.options.map(option => option[0])
        currentIndex: picker.indexOf(picker.value)
        implicitContentWidthPolicy: ComboBox.WidestText
        // The box stands at the right of its row: a wider list grows to the left.
        popup.width: Math.max(box.width, box.widestEntry)
        popup.x: box.width - popup.width
        onActivated: index => {
            picker.chosen(picker.options[index][1])
            currentIndex = Qt.binding(() => picker.indexOf(picker.value))
        }
    }
}
