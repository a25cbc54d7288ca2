import QtQuick
import QtQuick.Controls.Fusion

// A borderless button showing a symbol, with a tooltip.
ToolButton {
    id: button

    property string symbol
    property color tint: palette.placeholderText
    property string tip

    flat: true
    padding: 2
    contentItem: Label {
        text: button.symbol
        color: button.tint
        font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize * 1.2 : 12
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: null
    ToolTip.visible: hovered && tip !== ""
    ToolTip.delay: 600
    ToolTip.text: tip
}
