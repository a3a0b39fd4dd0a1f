import QtQuick

// One "label value" pair of the speaker statistics row.
Row {
    id: root

    property string label
    property string value

    spacing: 4

    Text {
        text: root.label
        color: Palette.gray400
        font.pointSize: 11.5 * 0.75
    }

    Text {
        text: root.value
        color: Palette.gray600
        font.pointSize: 11.5 * 0.75
    }
}
