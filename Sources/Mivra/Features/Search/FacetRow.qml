import QtQuick
import Mivra.Kit

// One facet: a check box, the title and the number of hits. The whole row is the click area.
HoverRow {
    id: root

    required property string title
    required property int count
    required property bool selected

    tinted: false
    // The whole rectangle of the row takes clicks, not only a rounded shape.
    clicksInShape: false

    Item {
        width: root.availableWidth
        height: Math.max(box.height, label.implicitHeight)

        Rectangle {
            id: box
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 4
            color: root.selected ? MvPalette.blue600 : "white"
            border.width: 1
            border.color: root.selected ? MvPalette.blue600 : MvPalette.gray300
            Lucide {
                anchors.centerIn: parent
                visible: root.selected
                name: "check"
                size: 12
                color: "white"
            }
        }
        MvFlexibleSpace { id: countSpace; spacing: 8; minimum: 4 }
        MvText {
            id: label
            anchors.left: box.right
            anchors.leftMargin: 8
            anchors.right: number.left
            // 8 to a flexible space of at least 4, and 8 from it to the count.
            anchors.rightMargin: countSpace.gap
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: root.title
            font.pixelSize: 14
            color: MvPalette.gray700
        }
        MvText {
            id: number
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.count
            font.pixelSize: 12
            color: MvPalette.gray400
        }
    }
}
