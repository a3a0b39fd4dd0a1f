pragma ComponentBehavior: Bound

import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Settings

// "Members": the workspace's members in a table, invitations by e-mail (admins), the pending
// invitations with a revoke button each, and removing other members (admins).
Column {
    id: root

    readonly property TeamMembersModel membersModel: members
    property bool showInviteField: false

    width: parent ? parent.width : implicitWidth
    spacing: 20

    TeamMembersModel {
        id: members
        api: App.api
        auth: App.auth
        active: true
    }

    MvSpinner {
        visible: members.loading
        x: (root.width - width) / 2
        size: 20
        running: members.loading
    }

    Rectangle {
        visible: !members.loading
        width: root.width
        height: headerRow.height + 40
        radius: 14
        color: MvPalette.gray50

        Item {
            id: headerRow
            x: 20
            y: 20
            width: parent.width - 40
            height: Math.max(headerTexts.height, inviteToggle.height)

            Column {
                id: headerTexts
                width: parent.width - inviteToggle.width - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                MvText {
                    text: "Team Members & Invitations"
                    color: MvPalette.gray900
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                MvText {
                    width: parent.width
                    text: "Manage your team members and send invitations to new collaborators."
                    color: MvPalette.gray500
                    font.pointSize: 13.5 * 0.75
                    wrapMode: Text.Wrap
                }
            }

            PointerButtonStyle {
                id: inviteToggle
                objectName: "inviteMemberButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                enabled: members.isAdmin
                leftPadding: 16
                rightPadding: 16
                topPadding: 10
                bottomPadding: 10
                onClicked: root.showInviteField = !root.showInviteField
                background: Rectangle {
                    radius: 10
                    color: members.isAdmin ? MvPalette.gray700 : MvPalette.gray400
                }
                contentItem: Row {
                    spacing: 7

                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "user-plus"
                        size: 15
                        color: "white"
                    }

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Invite Member"
                        color: "white"
                        font.pointSize: 13.5 * 0.75
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    Row {
        visible: !members.loading && root.showInviteField
        spacing: 10

        PeltoInput {
            id: inviteEmail
            objectName: "inviteEmailField"
            width: Math.min(320, root.width - 240)
            placeholderText: "jane@company.com"
        }

        MvPrimaryButton {
            objectName: "sendInviteButton"
            anchors.verticalCenter: parent.verticalCenter
            title: members.actionBusy ? "Sending…" : "Send invite"
            onClicked: {
                const email = inviteEmail.text.trim();
                if (email !== "" && members.submitInvite(email))
                    sentWatch.pending = true;
            }
        }

        PointerButtonStyle {
            anchors.verticalCenter: parent.verticalCenter
            onClicked: {
                root.showInviteField = false;
                inviteEmail.text = "";
            }
            contentItem: MvText {
                text: "Cancel"
                color: MvPalette.gray500
                font.pixelSize: 13
            }
        }

        // A sent invitation empties the field; a refused one keeps the address.
        Connections {
            id: sentWatch
            property bool pending: false
            target: members
            function onStateChanged() {
                if (sentWatch.pending && !members.actionBusy) {
                    sentWatch.pending = false;
                    if (members.notice !== "")
                        inviteEmail.text = "";
                }
            }
        }
    }

    MvText {
        objectName: "membersNotice"
        visible: members.notice !== ""
        text: members.notice
        color: Pelto.green
        font.pixelSize: 13
    }

    Rectangle {
        objectName: "invitesCard"
        visible: !members.loading && members.isAdmin
        width: root.width
        height: invitesColumn.height + 40
        radius: 14
        color: "white"
        border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.8)

        Column {
            id: invitesColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            MvText {
                text: "Pending Invitations (" + members.invites.count + ")"
                color: MvPalette.gray900
                font.pointSize: 15.5 * 0.75
                font.weight: Font.DemiBold
            }

            MvText {
                visible: members.invites.count === 0
                text: "No pending invitations."
                color: MvPalette.gray400
                font.pointSize: 13.5 * 0.75
            }

            Repeater {
                model: members.invites

                delegate: Item {
                    id: inviteRow

                    required property string inviteId
                    required property string email
                    required property string sent

                    objectName: "invite-" + inviteId
                    width: invitesColumn.width
                    height: 32

                    Lucide {
                        id: mailIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mail"
                        size: 15
                        color: MvPalette.gray400
                    }

                    MvText {
                        anchors.left: mailIcon.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: inviteRow.email
                        color: MvPalette.gray900
                        font.pixelSize: 14
                    }

                    MvText {
                        anchors.right: revokeInvite.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: inviteRow.sent === "" ? "" : "Sent " + inviteRow.sent
                        color: MvPalette.gray500
                        font.pointSize: 12.5 * 0.75
                    }

                    PeltoIconButton {
                        id: revokeInvite
                        objectName: "revokeInvite"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "x"
                        onClicked: members.revokeInvitation(inviteRow.inviteId)
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "membersCard"
        visible: !members.loading
        width: root.width
        height: membersColumn.height + 40
        radius: 14
        color: "white"
        border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.8)

        Column {
            id: membersColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 0

            MvText {
                bottomPadding: 14
                text: "Members (" + members.members.count + ")"
                color: MvPalette.gray900
                font.pointSize: 15.5 * 0.75
                font.weight: Font.DemiBold
            }

            Repeater {
                model: members.members

                delegate: Item {
                    id: memberRow

                    required property string userId
                    required property string name
                    required property string email
                    required property string role
                    required property string pictureUrl
                    required property string initials
                    required property string joined
                    required property bool canRemove
                    required property int index

                    objectName: "member-" + userId
                    width: membersColumn.width
                    height: 56

                    Rectangle {
                        visible: memberRow.index > 0
                        width: parent.width
                        height: 1
                        color: MvPalette.gray100
                    }

                    AvatarView {
                        id: avatar
                        anchors.verticalCenter: parent.verticalCenter
                        pictureUrl: memberRow.pictureUrl === "" ? undefined : memberRow.pictureUrl
                        initials: memberRow.initials
                        size: 32
                    }

                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 10
                        anchors.right: roleBadge.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2

                        MvText {
                            width: parent.width
                            text: memberRow.name
                            elide: Text.ElideRight
                            color: MvPalette.gray900
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }

                        MvText {
                            width: parent.width
                            text: memberRow.email + (memberRow.joined === "—" ? "" : " · joined " + memberRow.joined)
                            elide: Text.ElideMiddle
                            color: MvPalette.gray500
                            font.pointSize: 12.5 * 0.75
                        }
                    }

                    StatusBadge {
                        id: roleBadge
                        anchors.right: removeButton.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: memberRow.role === "admin" ? "Admin" : "Member"
                        textColor: memberRow.role === "admin" ? MvPalette.blue700 : MvPalette.gray600
                        background: memberRow.role === "admin" ? MvPalette.blue50 : MvPalette.gray100
                    }

                    PeltoIconButton {
                        id: removeButton
                        objectName: "removeMember"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        visible: memberRow.canRemove
                        enabled: memberRow.canRemove
                        iconName: "trash-2"
                        onClicked: members.remove(memberRow.userId)
                    }
                }
            }
        }
    }

    MvText {
        objectName: "membersError"
        visible: members.error !== ""
        width: root.width
        text: members.error
        color: Pelto.red
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
