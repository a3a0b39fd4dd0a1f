import QtQuick
import Mivra.Kit

// The centred block shown when a list has nothing to show.
Item {
    id: root

    property string icon
    property string title
    property string message

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 96

    Column {
        id: column
        y: 48
        width: root.width
        spacing: 10

        // No icon given: the text alone.
        Rectangle {
            visible: root.icon.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Pelto.blueSoft

            Lucide {
                anchors.centerIn: parent
                name: root.icon
                size: 24
                color: Pelto.blue
            }
        }

        Text {
            visible: root.title !== ""
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: Pelto.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        MvSpacedText {
            objectName: "emptyMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 380, root.width)
            text: root.message
            color: Pelto.secondary
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            lineSpacing: 3
        }
    }
}
