pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// A titled group of filter chips that wrap into rows.
Column {
    id: root

    property string title
    property CalendarFilterListModel options

    signal toggled(string key)

    spacing: 8

    MvText {
        text: root.title.toUpperCase()
        color: MvPalette.gray400
        font.pointSize: 10.5 * 0.75
        font.weight: Font.Bold
        font.letterSpacing: 0.8
    }
    FlowLayout {
        width: root.width
        spacing: 6
        rowSpacing: 6

        Repeater {
            model: root.options
            delegate: CalendarFilterChip {
                id: chip
                required property string key
                required label
                required iconName
                required active
                required property color color
                objectName: "filter_" + chip.key
                tint: chip.color
                onClicked: root.toggled(chip.key)
            }
        }
    }
}
