import QtQuick
import Mivra.Kit
import Mivra.Settings

// When the notetaker joins meetings: the workspace switch (admins) and the three choices, of
// which exactly one shows selected.
Column {
    id: root

    required property TeamGeneralModel model

    width: parent ? parent.width : implicitWidth
    spacing: 14

    Item {
        width: root.width
        height: Math.max(title.height, headerSwitch.height)

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar-days"
                size: 18
                color: MvPalette.blue600
            }

            MvText {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: "Join meetings automatically"
                color: MvPalette.gray900
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }

        MvSwitch {
            id: headerSwitch
            objectName: "autoJoinSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // Locked for a member, and drawn as the kit draws a switch that cannot act.
            enabled: root.model.isAdmin
            isOn: root.model.autoJoin
            Accessible.name: "Join meetings automatically"
            onFlipped: on => root.model.autoJoin = on
        }
    }

    Rectangle {
        id: box
        objectName: "autoJoinBox"
        width: root.width
        height: options.height
        radius: 16
        color: Pelto.canvas
        border.width: 1
        border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.7)
        clip: true

        Column {
            id: options
            width: parent.width

            AutoJoinOptionRow {
                objectName: "optionEvery"
                box: box
                title: "Every team meeting"
                subtitle: "Team setting controlled by admins"
                isSelected: root.model.selectedOption === TeamGeneralModel.EveryTeamMeeting
                isDisabled: !root.model.isAdmin
                onClicked: root.model.selectOption(TeamGeneralModel.EveryTeamMeeting)
            }

            Rectangle {
                x: 1
                width: parent.width - 2
                height: 1
                color: MvPalette.gray100
            }

            AutoJoinOptionRow {
                objectName: "optionOrganize"
                box: box
                title: "Meetings I organize"
                subtitle: "Events where you are organizer or creator"
                isSelected: root.model.selectedOption === TeamGeneralModel.MeetingsIOrganize
                onClicked: root.model.selectOption(TeamGeneralModel.MeetingsIOrganize)
            }

            Rectangle {
                x: 1
                width: parent.width - 2
                height: 1
                color: MvPalette.gray100
            }

            AutoJoinOptionRow {
                objectName: "optionInvited"
                box: box
                title: "Only when the notetaker is invited"
                subtitle: "Events with the notetaker on the invite"
                isSelected: root.model.selectedOption === TeamGeneralModel.OnlyWhenInvited
                onClicked: root.model.selectOption(TeamGeneralModel.OnlyWhenInvited)
            }
        }
    }
}
