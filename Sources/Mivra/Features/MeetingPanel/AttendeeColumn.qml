pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// A participant column: its heading, then one line per person with the initials, the name (else
// the e-mail, else "Unknown") and the e-mail or role under it.
Column {
    id: root

    required property string title
    required property PanelPeopleModel people

    spacing: 8

    PanelFieldLabel {
        objectName: "columnTitle"
        kicker: true
        text: root.title
    }
    Repeater {
        model: root.people
        delegate: Row {
            id: person
            required property string primary
            required property string secondary
            required property string initials
            width: root.width
            spacing: 8
            CircleAvatar {
                objectName: "attendeeAvatar"
                anchors.verticalCenter: parent.verticalCenter
                size: 22
                initials: person.initials
                tileColor: MvPalette.gray100
                initialsWeight: Font.Bold
                outlined: false
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 30
                MvText {
                    width: parent.width
                    text: person.primary
                    elide: Text.ElideRight
                    color: MvPalette.gray800
                    font.pointSize: 13 * 0.75
                    font.weight: Font.Medium
                }
                MvText {
                    visible: text !== ""
                    width: parent.width
                    text: person.secondary
                    elide: Text.ElideRight
                    color: MvPalette.gray400
                    font.pointSize: 11 * 0.75
                }
            }
        }
    }
}
