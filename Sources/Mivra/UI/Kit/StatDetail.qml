import QtQuick
import Mivra.Kit

// One "label value" pair of the speaker statistics row.
Row {
    id: root

    property string label
    property string value

    spacing: 4

    Text {
        textFormat: Text.PlainText
        text: root.label
        color: MvPalette.gray400
        font.pointSize: 11.5 * 0.75
    }

    Text {
        textFormat: Text.PlainText
        text: root.value
        color: MvPalette.gray600
        font.pointSize: 11.5 * 0.75
    }
}
