import QtQuick
import Mivra.Kit

// A block's speaker: the avatar (picture, else the initial on the speaker's colour), the name and
// a mail mark when the speaker has an e-mail address.
Row {
    id: root

    property string speakerName
    property color speakerColor: MvPalette.slate500
    property string email
    property string picture
    property real maxNameWidth: 200

    spacing: 7
    padding: 8

    Item {
        objectName: "speakerAvatar"
        width: 24
        height: 24
        anchors.verticalCenter: parent.verticalCenter

        Rectangle {
            anchors.fill: parent
            radius: 5
            color: root.speakerColor
            MvText {
                anchors.centerIn: parent
                text: root.speakerName.length > 0 ? root.speakerName.charAt(0).toUpperCase() : ""
                color: "white"
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        CachedAsyncImage {
            objectName: "speakerPicture"
            anchors.fill: parent
            visible: root.picture !== ""
            url: root.picture
            radius: 6
        }
        Rectangle {
            visible: root.picture !== ""
            anchors.bottom: parent.bottom
            width: parent.width
            height: 3
            color: root.speakerColor
        }
    }
    MvText {
        objectName: "speakerName"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(root.maxNameWidth, 40))
        text: root.speakerName
        color: Pelto.text
        font.pixelSize: 14
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Lucide {
        id: mail
        objectName: "speakerMail"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.email !== ""
        name: "mail"
        size: 12
        color: "#10B981"
        HoverHandler { id: mailHover }
        MvToolTip {
            text: root.email
            visible: mailHover.hovered
        }
    }
}
