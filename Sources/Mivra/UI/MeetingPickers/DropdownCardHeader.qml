import QtQuick
import Mivra.Kit

// The title and help line at the top of a list dropdown, with the divider below them.
Column {
    id: root

    property string title
    property string help

    Column {
        x: 14
        width: root.width - 28
        topPadding: 12
        bottomPadding: 10
        spacing: 2

        MvText {
            width: parent.width
            text: root.title
            color: Pelto.text
            font.pointSize: 13.5 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.help
            color: MvPalette.gray500
            font.pointSize: 11.5 * 0.75
        }
    }
    Rectangle {
        width: root.width
        height: 1
        color: MvPalette.gray200
    }
}
