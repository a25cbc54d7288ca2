import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A labelled slider from `from` to `to` (continuous, or in steps of
// `stepSize`) standing at `value`, with `valueText` beside it in a box 62
// points wide. Every movement reports the slider's value; the knob then stands
// at `value` again, which is what the report made of it.
FormRow {
    id: row

    property real from
    property real to
    property real stepSize: 0
    property real value
    property string valueText
    signal moved(real value)

    wide: true

    Slider {
        Layout.fillWidth: true
        from: row.from
        to: row.to
        stepSize: row.stepSize
        snapMode: row.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: row.value
        onMoved: {
            row.moved(value)
            value = Qt.binding(() => row.value)
        }
    }

    Label {
        Layout.preferredWidth: 62
        Layout.minimumWidth: 62
        horizontalAlignment: Text.AlignRight
        text: row.valueText
        // A face whose digits all have one width, so the number does not jitter.
        font.family: "DejaVu Sans"
    }
}
