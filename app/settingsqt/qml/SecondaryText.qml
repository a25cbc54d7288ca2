import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A line in the secondary colour, at the body size.
Label {
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    color: palette.placeholderText
}
