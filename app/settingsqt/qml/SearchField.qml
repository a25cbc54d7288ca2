import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// The "Search" row of an "Add" section: a bordered field showing `query`, each
// edit reported as it is typed.
FormRow {
    id: search

    property string query
    property string prompt
    signal edited(string text)

    title: "Search"
    wide: true

    TextField {
        objectName: "searchField"
        Layout.fillWidth: true
        text: search.query
        placeholderText: search.prompt
        onTextEdited: search.edited(text)
    }
}
