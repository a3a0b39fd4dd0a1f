import QtQuick
import Mivra.Kit

// A tab of the transcript pane: its title, a count badge from 1 on, and the underline while
// selected.
PointerButtonStyle {
    id: root

    property string title
    property int count: 0
    property bool selected: false

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Column {
        id: label
        Row {
            spacing: 6
            bottomPadding: 8
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: root.selected ? MvPalette.blue700 : MvPalette.gray500
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Rectangle {
                objectName: "tabCount"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.count >= 1
                width: countText.implicitWidth + 12
                height: countText.implicitHeight + 2
                radius: 6
                color: MvPalette.slate100
                MvText {
                    id: countText
                    anchors.centerIn: parent
                    text: root.count
                    color: MvPalette.slate500
                    font.pixelSize: 12
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 2
            color: root.selected ? MvPalette.blue600 : "transparent"
        }
    }
}
