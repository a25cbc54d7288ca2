import QtQuick

// A toggle-like choice: its title and, when given, a detail line with a dot in
// front while `isLive`. White with black text while on; otherwise a faint fill
// with a faint border and white text. A compact chip is as wide as its content;
// otherwise it takes the width it is given, its content at the leading edge.
Pressable {
    id: chip

    property string title
    // Empty: no detail line.
    property string detail
    property bool isLive
    property bool isOn
    property bool compact

    readonly property real horizontalInset: compact ? 9 : 10
    readonly property real verticalInset: compact ? 5 : 7
    readonly property color foreground: isOn ? "black" : "white"

    implicitWidth: Math.max(titleLabel.implicitWidth, detailRow.visible ? detailRow.implicitWidth : 0)
                   + 2 * horizontalInset
    implicitHeight: column.implicitHeight + 2 * verticalInset

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: isOn

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: chip.isOn ? "white" : Look.white(0.05)
        border.width: 1
        border.color: chip.isOn ? "transparent" : Look.white(0.16)
    }

    Column {
        id: column
        x: chip.horizontalInset
        y: chip.verticalInset
        width: chip.width - 2 * chip.horizontalInset
        spacing: 2

        Text {
            id: titleLabel
            width: Math.min(implicitWidth, column.width)
            text: chip.title
            color: chip.foreground
            font.pointSize: Look.size(chip.compact ? 11 : 12)
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Row {
            id: detailRow
            visible: chip.detail !== ""
            spacing: 4
            opacity: 0.65

            Rectangle {
                objectName: "liveDot"
                visible: chip.isLive
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: chip.isOn ? Look.darkGreen : Look.green
            }
            Text {
                text: chip.detail
                color: chip.foreground
                font.pointSize: Look.size(10)
                maximumLineCount: 1
            }
        }
    }
}
