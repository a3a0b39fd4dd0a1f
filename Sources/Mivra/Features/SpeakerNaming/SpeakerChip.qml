import QtQuick
import Mivra.Kit

// The speaker of a block being edited: the coloured square with the initial, the name, a mail
// mark when the speaker has an address, and a chevron; pressing it opens the speaker picker.
PointerButtonStyle {
    id: root

    property string speakerName
    property color speakerColor: MvPalette.gray400
    property string speakerEmail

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
            text: mark.address
            visible: mailHover.hovered
        }
    }

    contentItem: Row {
        spacing: 7

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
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
