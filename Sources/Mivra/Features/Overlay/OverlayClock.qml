import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The call's running time: a red dot and the time, centred in a fixed width.
Item {
    id: root

    property string text

    implicitWidth: 65
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: Pelto.red
        }
        MvText {
            objectName: "overlayClock"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: OverlayTheme.textPrimary
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.family: "DejaVu Sans Mono"
        }
    }
}
