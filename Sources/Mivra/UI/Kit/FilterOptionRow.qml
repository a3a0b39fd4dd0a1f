import QtQuick

// One selectable option of a filter list; the choice shows by colour and background only.
PointerButtonStyle {
    id: root

    property string label
    property bool isSelected: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7

    contentItem: Text {
        text: root.label
        color: root.isSelected ? Palette.blue900 : Pelto.text
        font.pointSize: 13.5 * 0.75
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    background: Rectangle {
        radius: 6
        color: root.isSelected ? Qt.rgba(Palette.blue50.r, Palette.blue50.g, Palette.blue50.b, 0.7)
                               : root.hovering ? Qt.rgba(Palette.blue50.r, Palette.blue50.g, Palette.blue50.b, 0.5)
                                               : "transparent"
    }
}
