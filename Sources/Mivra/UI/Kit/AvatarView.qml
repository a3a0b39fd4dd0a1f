import QtQuick
import Mivra.Kit

// A square avatar with rounded corners: the person's picture, or their initials on a tinted tile.
Item {
    id: root

    // The picture's address; "" or anything but an address shows the initials.
    property string pictureUrl
    property string initials
    property real size: 32
    property real cornerRadius: 8
    // The initials tile's fill and the initials' colour, size and weight (the calendar's people
    // and the meeting's owner use their own).
    property color tileColor: Pelto.hover
    property color initialsColor: Pelto.secondary
    property real initialsSize: root.size * 0.36
    property int initialsWeight: Font.DemiBold
    // The thin ring around the tile; off where a list draws its people on plain discs.
    property bool outlined: true

    readonly property bool hasPicture: /^[A-Za-z][A-Za-z0-9+.-]*:\/\/./.test(root.pictureUrl)
    readonly property bool showingPicture: picture.hasImage && root.hasPicture

    implicitWidth: root.size
    implicitHeight: root.size

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.tileColor
        clip: true

        Text {
            objectName: "avatarInitials"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: !root.showingPicture
            text: root.initials
            color: root.initialsColor
            font.pointSize: root.initialsSize * 0.75
            font.weight: root.initialsWeight
        }

        CachedImage {
            id: picture
            objectName: "avatarPicture"
            anchors.fill: parent
            crop: true
            url: root.hasPicture ? root.pictureUrl : ""
            visible: root.showingPicture
            radius: root.cornerRadius
        }
    }

    Rectangle {
        objectName: "avatarOutline"
        visible: root.outlined
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Pelto.border
    }
}
