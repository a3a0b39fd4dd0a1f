import QtQuick
import Mivra.Kit

// One of a suggestion's candidates in the speaker picker: the name with the e-mail under it and
// the kind label at the end; the whole row is the button. The names wrap only where the label
// needs the room.
PointerButtonStyle {
    id: root

    property string name
    property string email
    property string kind

    leftPadding: 23
    rightPadding: 7
    topPadding: 5
    bottomPadding: 5

    component CandidateContent: Item {
        id: content

        property string name
        property string email
        property string kind

        implicitHeight: Math.max(names.implicitHeight, kindLabel.implicitHeight)

        Column {
            id: names
            anchors.verticalCenter: parent.verticalCenter
            // 8 apart from the free space (at least 6) before the label, which is 8 from it.
            width: Math.max(0, content.width - kindLabel.implicitWidth - 8 - 6 - 8)
            spacing: 1
            MvText {
                width: names.width
                text: content.name
                font.pointSize: 12.5 * 0.75
                font.weight: Font.Medium
                color: Pelto.text
                wrapMode: Text.Wrap
            }
            MvText {
                width: names.width
                visible: content.email.length > 0
                text: content.email
                font.pixelSize: 11
                color: MvPalette.gray400
                wrapMode: Text.Wrap
            }
        }
        MvText {
            id: kindLabel
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: content.kind
            font.pixelSize: 9
            font.weight: Font.Medium
            font.letterSpacing: 0.7
            color: MvPalette.blue600
        }
    }

    contentItem: CandidateContent {
        name: root.name
        email: root.email
        kind: root.kind
    }
}
