import QtQuick
import Mivra.Kit

// A transcript block speaker's 24-pt avatar, the same while reading and editing: the speaker's
// colour with the name's initial, and over it the speaker's picture (when the address is a web
// address) with a bar of the speaker's colour along its bottom edge. While the picture loads the
// initial shows through.
Item {
    id: root

    property string speakerName
    property color speakerColor: MvPalette.slate500
    // The picture's address; "" or anything but an address shows the initial only.
    property string picture

    readonly property bool hasPicture: /^[A-Za-z][A-Za-z0-9+.-]*:\/\/./.test(root.picture)

    implicitWidth: 24
    implicitHeight: 24

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.speakerColor

        MvText {
            objectName: "speakerInitial"
            anchors.centerIn: parent
            text: KitLogic.firstCharacter(root.speakerName).toUpperCase()
            color: "white"
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    CachedAsyncImage {
        objectName: "speakerPicture"
        anchors.fill: parent
        visible: root.hasPicture
        url: root.hasPicture ? root.picture : ""
        crop: true
        radius: 6
    }
    // The bar, cut to the avatar's rounded corners: the bottom of a rounded square.
    Item {
        visible: root.hasPicture
        anchors.bottom: parent.bottom
        width: parent.width
        height: 3
        clip: true

        Rectangle {
            y: parent.height - height
            width: root.width
            height: root.height
            radius: 6
            color: root.speakerColor
        }
    }
}
