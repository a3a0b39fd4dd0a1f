import QtQuick
import Mivra.Kit

// One round avatar: the person's picture, or their initials on their colour, in a white ring.
// Sized by its stack (32 by default).
Item {
    id: root

    property string name
    property string initials
    property string pictureUrl
    property color tint: Pelto.blue
    property real ringWidth: 2
    property real initialsPixelSize: 13

    readonly property bool hasPicture: /^https?:\/\/./.test(root.pictureUrl)

    implicitWidth: 32
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.tint

        MvText {
            anchors.centerIn: parent
            visible: !picture.hasImage
            text: root.initials
            color: "white"
            font.pixelSize: root.initialsPixelSize
            font.weight: Font.Bold
        }
    }
    CachedImage {
        id: picture
        anchors.fill: parent
        visible: root.hasPicture && picture.hasImage
        url: root.hasPicture ? root.pictureUrl : ""
        crop: true
        radius: width / 2
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.ringWidth
        border.color: "white"
    }
}
