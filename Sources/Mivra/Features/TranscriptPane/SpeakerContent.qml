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

    SpeakerAvatar {
        objectName: "speakerAvatar"
        anchors.verticalCenter: parent.verticalCenter
        speakerName: root.speakerName
        speakerColor: root.speakerColor
        picture: root.picture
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
            objectName: "mailTip"
            text: root.email
            visible: mailHover.hovered
        }
    }
}
