import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A note about the rows near it: a smaller text in the secondary colour.
Label {
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    color: palette.placeholderText
    font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize * 0.92 : 9
}
