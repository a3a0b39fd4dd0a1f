import QtQuick
import Mivra.Kit

// One command row of a drop-down menu, with an optional Lucide icon or brand logo.
PointerButtonStyle {
    id: root
    focusRadius: 8

    property string iconName
    property string brandIcon
    property string label
    property color tint: Pelto.text

    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8

    contentItem: Row {
        spacing: 11

        Item {
            objectName: "menuRowIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.brandIcon !== "" || root.iconName !== ""
            width: 18
            height: 15

            BrandIcon {
                anchors.centerIn: parent
                visible: root.brandIcon !== ""
                name: root.brandIcon
                size: 15
            }

            Lucide {
                anchors.centerIn: parent
                visible: root.brandIcon === "" && root.iconName !== ""
                name: root.iconName
                size: 15
                color: root.tint
                opacity: Qt.colorEqual(root.tint, Pelto.text) ? 0.75 : 1
            }
        }

        Text {
            objectName: "menuRowLabel"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.tint
            font.pointSize: 13.5 * 0.75
            font.weight: Font.Medium
        }
    }

    // Hover reaches a disabled row too; it shows no tint, as it does nothing on a click.
    background: Rectangle {
        radius: 8
        color: root.hovering && root.enabled ? Pelto.hover : "transparent"
    }
}
