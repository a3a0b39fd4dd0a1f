import QtQuick
import Mivra.Kit

// A speaker's 24-pt avatar: the picture when there is one, else the initials on the speaker's
// colour.
Item {
    id: root

    property string pictureUrl
    property string initials
    property color speakerColor: MvPalette.slate500

    implicitWidth: 24
    implicitHeight: 24

    AvatarView {
        objectName: "speakerPicture"
        anchors.fill: parent
        visible: root.pictureUrl !== ""
        pictureUrl: root.pictureUrl
        initials: root.initials
        size: 24
        cornerRadius: 6
    }
    Rectangle {
        objectName: "speakerTile"
        anchors.fill: parent
        visible: root.pictureUrl === ""
        radius: 6
        color: root.speakerColor

        MvText {
            anchors.centerIn: parent
            text: root.initials
            color: "white"
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
