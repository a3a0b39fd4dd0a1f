import QtQuick
import Mivra.Kit

// No item passes the filters (or the workspace has none).
Rectangle {
    id: root

    implicitHeight: content.implicitHeight + 128
    radius: 16
    color: "white"
    border.color: MvPalette.gray200

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            radius: 16
            color: MvPalette.blue50
            Lucide {
                anchors.centerIn: parent
                name: "list-todo"
                size: 22
                color: MvPalette.blue600
            }
        }
        Column {
            width: parent.width
            spacing: 3
            MvText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("No action items found")
                color: MvPalette.gray900
                font.pointSize: 13.5 * 0.75
                font.weight: Font.DemiBold
            }
            MvText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Adjust your filters or create a new task.")
                color: MvPalette.gray500
                font.pointSize: 13 * 0.75
            }
        }
    }
}
