import QtQuick
import Mivra.Kit

// One integration: its icon, name, description, a "Connected" / "Not connected" badge and the
// button to its page on the web dashboard.
Column {
    id: root

    property string icon
    property bool brandIcon: false
    property string name
    property string description
    property bool connected: false
    property bool divider: false

    signal manage()

    width: parent ? parent.width : implicitWidth

    Item {
        width: root.width
        height: Math.max(texts.height, button.height) + 36

        Row {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - button.width - 16
            spacing: 14

            // The icon on its tile.
            Rectangle {
                objectName: "integrationTile"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 10
                color: Pelto.hover

                BrandIcon {
                    visible: root.brandIcon
                    anchors.centerIn: parent
                    name: root.icon
                    size: 20
                }

                Lucide {
                    visible: !root.brandIcon
                    anchors.centerIn: parent
                    name: root.icon
                    size: 18
                    color: Pelto.secondary
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: texts.width - 40 - 14
                spacing: 3

                Row {
                    spacing: 8

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.name
                        color: Pelto.text
                        font.pointSize: 14.5 * 0.75
                        font.weight: Font.DemiBold
                    }

                    StatusBadge {
                        objectName: "integrationBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.connected ? "Connected" : "Not connected"
                        textColor: root.connected ? MvPalette.green700 : MvPalette.gray500
                        background: root.connected ? MvPalette.green50 : MvPalette.gray100
                    }
                }

                MvSpacedText {
                    id: descriptionText
                    objectName: "integrationDescription"
                    width: parent.width
                    text: root.description
                    color: Pelto.secondary
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    lineSpacing: 3
                }
            }
        }

        MvSecondaryButton {
            id: button
            objectName: "manageButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: root.connected ? "Manage on web" : "Connect on web"
            iconName: "arrow-up-right"
            tint: root.connected ? undefined : Pelto.blue
            onClicked: root.manage()
        }
    }

    Rectangle {
        visible: root.divider
        width: root.width
        height: 1
        color: Pelto.borderLight
    }
}
