import QtQuick
import Mivra.Kit

// A labelled row with its control on the trailing side, a description that wraps as far as it
// needs, and an optional rule below.
Column {
    id: root

    property string title
    property string description
    property bool divider: false
    default property alias control: controlSlot.data

    width: parent ? parent.width : implicitWidth

    Item {
        width: root.width
        height: Math.max(texts.height, controlSlot.childrenRect.height) + 36

        // The row's 24 on both sides of a flexible space of at least 20 before the control.
        MvFlexibleSpace { id: controlSpace; spacing: 24; minimum: 20 }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: controlSpace.room(root.width, controlSlot.childrenRect.width)
            spacing: 4

            MvText {
                width: parent.width
                visible: root.title !== ""
                text: root.title
                color: Pelto.text
                font.pointSize: 14.5 * 0.75
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            MvSpacedText {
                width: parent.width
                visible: root.description !== ""
                text: root.description
                color: Pelto.secondary
                font.pixelSize: 13
                lineSpacing: 3
                wrapMode: Text.Wrap
            }
        }

        Item {
            id: controlSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Rectangle {
        visible: root.divider
        width: root.width
        height: 1
        color: Pelto.borderLight
    }
}
