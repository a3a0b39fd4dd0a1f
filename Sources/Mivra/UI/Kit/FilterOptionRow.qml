import QtQuick
import Mivra.Kit

// One selectable option of a filter list; the choice shows by colour and background only.
PointerButtonStyle {
    id: root
    focusRadius: 6

    property string label
    property bool isSelected: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7

    contentItem: MvText {
        text: root.label
        color: root.isSelected ? MvPalette.blue900 : Pelto.text
        font.pointSize: 13.5 * 0.75
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    background: Rectangle {
        radius: 6
        color: root.isSelected ? Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g, MvPalette.blue50.b, 0.7)
                               : root.hovering ? Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g, MvPalette.blue50.b, 0.5)
                                               : "transparent"
    }
}
