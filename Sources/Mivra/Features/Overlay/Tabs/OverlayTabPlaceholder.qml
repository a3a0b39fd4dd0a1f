import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A card of a title and an explanation, pinned to the top left: a detected call's tabs and the
// tabs' empty states.
Rectangle {
    id: root

    property string title
    property string message
    property real margin: 14

    x: root.margin
    y: root.margin
    width: (root.parent ? root.parent.width : 0) - 2 * root.margin
    height: column.implicitHeight + 28
    radius: 12
    color: OverlayTheme.field

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 3

        MvText {
            objectName: "placeholderTitle"
            width: parent.width
            text: root.title
            color: OverlayTheme.textPrimary
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        MvSpacedText {
            objectName: "placeholderMessage"
            width: parent.width
            text: root.message
            color: OverlayTheme.textSecondary
            font.pixelSize: 12
            wrapMode: Text.Wrap
            lineSpacing: 3
        }
    }
}
