import QtQuick

// The label at the start of a row of chips: upper case, small, monospaced and
// dim, in a column 58 points wide.
Item {
    property string text

    implicitWidth: 58
    implicitHeight: label.implicitHeight

    Text {
        id: label
        width: parent.width
        text: parent.text.toUpperCase()
        color: Look.white(0.45)
        font.family: "monospace"
        font.pointSize: Look.size(9.5)
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
}
