import QtQuick

// How the strip looks, where it rests and how often it refreshes: a row of
// compact chips for each.
Column {
    id: page

    required property QtObject model

    spacing: 6

    ChipRow {
        label: "Style"
        chips: [
            ["Everything, scrolling", page.model.density === "everything", () => page.model.setDensity("everything")],
            ["One item, still", page.model.density === "focused", () => page.model.setDensity("focused")],
        ]
    }
    ChipRow {
        label: "Rests"
        chips: [
            ["Beside the notch", page.model.placement === "band", () => page.model.setPlacement("band")],
            ["In a strip below it", page.model.placement === "belowNotch",
             () => page.model.setPlacement("belowNotch")],
        ]
    }
    ChipRow {
        label: "Refresh"
        chips: page.model.refreshModes.map(option => [option.label, page.model.refreshMode === option.mode,
                                                      () => page.model.setRefresh(option.mode)])
    }
}
