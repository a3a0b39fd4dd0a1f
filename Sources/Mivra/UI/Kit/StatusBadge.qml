import QtQuick
import Mivra.Kit

// A coloured capsule with a short text. Given `reviewStatus` (a meeting status as the service
// writes it, "waiting_room" ...) it takes that status's label and colours instead.
Rectangle {
    id: root

    property string text
    property color textColor: Pelto.text
    property color background: Pelto.hover
    property string reviewStatus

    readonly property bool fromStatus: root.reviewStatus !== ""
    readonly property statusLook look: KitLogic.statusBadge(root.reviewStatus)

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: root.fromStatus ? root.look.background : root.background

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        objectName: "statusText"
        text: root.fromStatus ? root.look.text : root.text
        color: root.fromStatus ? root.look.color : root.textColor
        font.pixelSize: 11
        font.weight: Font.Medium
    }
}
