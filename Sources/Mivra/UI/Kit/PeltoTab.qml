import QtQuick
import Mivra.Kit

// One tab of PeltoTabBar: its title over a 2.5-point bar, the bar visible when selected.
PointerButtonStyle {
    id: root
    focusRadius: 4

    property var value
    property string title
    property bool isSelected: false
    property color accent: Pelto.blue
    property color titleColor: Pelto.secondary

    signal activated(var value)

    // As wide as the title in the selected (bolder) weight, whether selected or not: choosing
    // another tab never moves the row, and the bar spans the selected title.
    implicitWidth: Math.max(Math.ceil(Math.max(titleText.implicitWidth, selectedTitle.implicitWidth)), 1)
    implicitHeight: titleText.implicitHeight + 7 + 2.5
    onClicked: root.activated(root.value)

    Text {
        id: titleText
        x: Math.round((root.width - implicitWidth) / 2)
        textFormat: Text.PlainText
        text: root.title
        font.pointSize: 13.5 * 0.75
        font.weight: root.isSelected ? Font.DemiBold : Font.Medium
        color: root.titleColor
    }

    // Never drawn: the title's width in the selected weight.
    Text {
        id: selectedTitle
        visible: false
        textFormat: Text.PlainText
        text: root.title
        font.pointSize: 13.5 * 0.75
        font.weight: Font.DemiBold
    }

    Rectangle {
        objectName: "tabBar"
        y: titleText.implicitHeight + 7
        width: root.width
        height: 2.5
        radius: 1.25
        color: root.isSelected ? root.accent : "transparent"
    }
}
