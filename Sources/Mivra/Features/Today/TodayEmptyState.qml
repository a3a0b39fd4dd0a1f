import QtQuick
import Mivra.Kit
import Mivra.Today

// A section's block when it has no rows: an icon tile, a title and a line under it.
Item {
    id: root

    property string icon
    property string title
    property string subtitle

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(36, texts.implicitHeight) + 36

    Rectangle {
        id: tile
        x: 22
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 10
        color: TodayStyle.panel
        Lucide {
            anchors.centerIn: parent
            name: root.icon
            size: 16
            color: TodayStyle.muted
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 22
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        MvText {
            width: parent.width
            text: root.title
            color: TodayStyle.text
            font.pointSize: 13 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            width: parent.width
            text: root.subtitle
            color: TodayStyle.secondary
            font.pointSize: 12 * 0.75
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
