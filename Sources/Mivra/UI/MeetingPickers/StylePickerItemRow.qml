import QtQuick
import Mivra.Kit

// A one-line row of the style dropdown: the current row tinted, a hovered row tinted lighter.
PointerButtonStyle {
    id: root

    property string label
    property bool isCurrent: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8

    contentItem: MvText {
        objectName: "styleRowLabel"
        text: root.label
        wrapMode: Text.Wrap
        color: root.isCurrent || root.hovering ? MvPalette.blue900 : Pelto.text
        font.pointSize: 14 * 0.75
    }

    background: Rectangle {
        radius: 6
        color: MvPalette.blue50
        opacity: root.isCurrent ? 0.7 : (root.hovering ? 0.5 : 0)
    }
}
