import QtQuick
import Mivra.Kit

// One section of the sidebar: a header row (icon, title, count badge from 1 on, chevron pointing
// up while open) that opens and closes it, and, while open, its content indented on both sides.
Column {
    id: root

    property string title
    property string iconName
    property bool open: true
    property int count: 0
    // The header's height and the room under the open content: the meeting page's by default.
    property real headerHeight: 44
    property real bottomPadding: 12
    default property alias content: body.data

    signal toggled

    component CountBadge: Rectangle {
        id: badge

        property int count: 0

        implicitWidth: countText.implicitWidth + 12
        implicitHeight: countText.implicitHeight + 2
        radius: height / 2
        color: MvPalette.gray100

        MvText {
            id: countText
            objectName: "sectionCountText"
            anchors.centerIn: parent
            text: String(badge.count)
            color: MvPalette.gray500
            font.pixelSize: 11
        }
    }

    PointerButtonStyle {
        id: header
        objectName: "sectionHeader"
        width: root.width
        implicitHeight: root.headerHeight
        onClicked: root.toggled()

        contentItem: Item {
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.iconName
                    size: 16
                    color: MvPalette.gray400
                }

                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    color: MvPalette.gray700
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }

                CountBadge {
                    objectName: "sectionCount"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.count >= 1
                    count: root.count
                }
            }

            Lucide {
                objectName: "sectionChevron"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 14
                color: MvPalette.gray400
                rotation: root.open ? 180 : 0
            }
        }
    }

    Item {
        objectName: "sectionBody"
        visible: root.open
        width: root.width
        height: root.open ? body.childrenRect.height + root.bottomPadding : 0

        Item {
            id: body
            x: 12
            width: root.width - 24
        }
    }
}
