import QtQuick
import Mivra.Kit

// A form field: a bold label (with a red "*" when required) above a PeltoInput.
Column {
    id: root

    property string label
    property bool required: false
    property string placeholder
    property alias text: input.text
    readonly property alias input: input

    spacing: 8

    Row {
        spacing: 4

        Text {
            textFormat: Text.PlainText
            text: root.label
            color: MvPalette.gray700
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        Text {
            objectName: "requiredMark"
            textFormat: Text.PlainText
            visible: root.required
            text: "*"
            color: MvPalette.red500
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    PeltoInput {
        id: input
        width: root.width
        placeholderText: root.placeholder
    }
}
