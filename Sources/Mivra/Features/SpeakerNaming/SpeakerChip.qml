import QtQuick
import Mivra.Kit

// The speaker of a block being edited: the avatar (as the block shows it while reading), the name,
// a mail mark when the speaker has an address, and a chevron; pressing it opens the speaker
// picker.
PointerButtonStyle {
    id: root

    property string speakerName
    property color speakerColor: MvPalette.gray400
    property string speakerEmail
    property string speakerPicture

    padding: 8
    Accessible.name: "Speaker " + root.speakerName

    background: Rectangle {
        radius: 6
        color: MvPalette.blue50
        opacity: root.hovering ? 0.7 : 0
    }

    component MailMark: Lucide {
        id: mark
        property string address
        name: "mail"
        size: 12
        color: "#10B981"

        HoverHandler {
            id: mailHover
        }
        MvToolTip {
            objectName: "mailTip"
            text: mark.address
            visible: mailHover.hovered
        }
    }

    contentItem: Row {
        spacing: 7

        SpeakerAvatar {
            objectName: "speakerAvatar"
            anchors.verticalCenter: parent.verticalCenter
            speakerName: root.speakerName
            speakerColor: root.speakerColor
            picture: root.speakerPicture
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.speakerName
            font.pixelSize: 14
            color: Pelto.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        MailMark {
            objectName: "speakerMailIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.speakerEmail.length > 0
            address: root.speakerEmail
        }
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 12
            color: MvPalette.gray400
        }
    }
}
