pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Auth
import Mivra.Models
import Mivra.Kit
import Mivra.Settings

// "Members": the workspace's members in a table, invitations by e-mail (admins), the pending
// invitations with a revoke button each, and removing other members (admins).
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    // What scrolls the tab: the invitations' and members' rows are made as it nears them.
    required property Flickable flickable
    readonly property TeamMembersModel membersModel: members
    property bool showInviteField: false

    width: parent ? parent.width : implicitWidth
    spacing: 20

    component HeaderText: MvText {
        color: MvPalette.gray500
        font.pixelSize: 13
        elide: Text.ElideRight
    }

    component CalendarMark: Item {
        id: mark

        property string logo
        property bool connected
        property string label

        objectName: "integration-" + mark.logo
        width: 16
        height: 16
        // Over the next logo of the row, so its tip is not covered.
        z: markHover.hovered ? 1 : 0
        Accessible.role: Accessible.Graphic
        Accessible.name: mark.label

        BrandIcon {
            anchors.fill: parent
            name: mark.logo
            size: 16
            greyed: !mark.connected
            opacity: mark.connected ? 1 : 0.25
        }

        HoverHandler {
            id: markHover
        }

        // The label floats just above the logo, at full strength whatever the logo's fading; it
        // takes no pointer, so moving onto it leaves the logo. Made only while the pointer is on
        // the logo: a table of members would otherwise make two labels a row.
        Repeater {
            model: markHover.hovered ? 1 : 0

            delegate: Rectangle {
                objectName: "integrationTip"
                x: (mark.width - width) / 2
                y: mark.height - 22 - height
                width: tipText.implicitWidth + 16
                height: tipText.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(MvPalette.slate900.r, MvPalette.slate900.g, MvPalette.slate900.b,
                               0.94)

                MvText {
                    id: tipText
                    anchors.centerIn: parent
                    text: mark.label
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }
    }

    TeamMembersModel {
        id: members
        api: root.api
        auth: root.auth
        active: true
    }

    Item {
        objectName: "membersSpinner"
        visible: members.loading
        width: root.width
        height: visible ? spinner.height + 160 : 0

        MvSpinner {
            size: MvControlSize.regularSpinner
            id: spinner
            anchors.centerIn: parent
            running: members.loading
        }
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

            // 16 on both sides of a flexible space of at least 8 before the button.
            MvFlexibleSpace { id: inviteSpace; spacing: 16; minimum: 8 }
            Column {
                id: headerTexts
                width: inviteSpace.room(parent.width, inviteToggle.width)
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
            width: Math.min(320, root.width - 200)
            placeholderText: "jane@company.com"
        }

        MvPrimaryButton {
            objectName: "sendInviteButton"
            anchors.verticalCenter: parent.verticalCenter
            title: members.actionBusy ? "Sending…" : "Send invite"
            // One invitation at a time: the button waits for the one on its way.
            enabled: !members.actionBusy
            // The model trims the address and refuses a blank one.
            onClicked: {
                if (members.submitInvite(inviteEmail.text))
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
                    if (members.notice !== "") {
                        inviteEmail.text = "";
                        root.showInviteField = false;
                    }
                }
            }
        }
    }

    // Beside the lists only: while a workspace's list is on its way the spinner stands alone.
    // Beside the lists only: while a workspace's list is on its way the spinner stands alone.
    MvText {
        objectName: "membersNotice"
        visible: !members.loading && members.notice.length > 0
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

            MvText {
                objectName: "invitesCount"
                bottomPadding: 16
                text: "Pending Invitations (" + (members.invites.total + members.unlistedInvites) + ")"
                color: MvPalette.gray900
                font.pointSize: 15.5 * 0.75
                font.weight: Font.DemiBold
            }

            Column {
                objectName: "invitesEmpty"
                visible: members.invites.count === 0
                width: parent.width
                topPadding: 50
                bottomPadding: 50
                spacing: 10

                Lucide {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "mail"
                    size: 36
                    color: MvPalette.gray300
                }

                MvText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No pending invitations"
                    color: MvPalette.gray500
                    font.pixelSize: 15
                }

                MvText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Invite team members to get started"
                    color: MvPalette.gray400
                    font.pointSize: 13.5 * 0.75
                }
            }

            Repeater {
                model: members.invites

                delegate: Item {
                    id: inviteRow

                    required property string inviteId
                    required property string email
                    required property string sent
                    required property int index

                    objectName: "invite-" + inviteId
                    width: invitesColumn.width
                    // Lines follow each other with no gap: a rule above all but the first, then
                    // the line's 12 above and below its content.
                    height: line.y + line.height

                    Rectangle {
                        id: rule
                        visible: inviteRow.index > 0
                        width: parent.width
                        height: visible ? 1 : 0
                        color: MvPalette.gray100
                    }

                    Item {
                        id: line
                        y: rule.height
                        width: parent.width
                        height: 24 + Math.max(mailIcon.height, inviteEmailText.implicitHeight,
                                              sentText.implicitHeight)

                        Lucide {
                            id: mailIcon
                            anchors.verticalCenter: parent.verticalCenter
                            name: "mail"
                            size: 15
                            color: MvPalette.gray400
                        }

                        // A flexible space, 12 from each, before the revoke button.
                        MvFlexibleSpace { id: revokeSpace; spacing: 12 }
                        MvText {
                            id: inviteEmailText
                            anchors.left: mailIcon.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth,
                                            revokeSpace.room(parent.width, mailIcon.width + 12 + sentText.width
                                                                               + 12 + revokeInvite.width))
                            text: inviteRow.email.length === 0 ? "—" : inviteRow.email
                            elide: Text.ElideMiddle
                            color: MvPalette.gray800
                            font.pixelSize: 14
                        }

                        MvText {
                            id: sentText
                            objectName: "inviteSent"
                            anchors.left: inviteEmailText.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: inviteRow.sent.length === 0 ? "" : "Invited " + inviteRow.sent
                            color: MvPalette.gray400
                            font.pointSize: 12.5 * 0.75
                        }

                        HoverTipButton {
                            id: revokeInvite
                            objectName: "revokeInvite"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            // The icon's own square takes the click, nothing around it.
                            // It rests while any action of the tab runs; the row acted on
                            // shows the loader.
                            enabled: !members.actionBusy
                            restOpacity: enabled || members.busyId === inviteRow.inviteId ? 1 : 0.4
                            toolTipText: "Revoke invitation"
                            onClicked: members.revokeInvitation(inviteRow.inviteId)
                            contentItem: Lucide {
                                name: members.busyId === inviteRow.inviteId ? "loader-circle" : "trash-2"
                                size: 14
                                color: MvPalette.gray400
                            }
                        }
                    }
                }
            }

            BuildAhead {
                flickable: root.flickable
                target: invitesColumn
                more: members.invites.count < members.invites.total
                onReached: members.invites.showMore()
            }

            UnlistedNote {
                objectName: "unlistedInvites"
                width: parent.width
                topPadding: 12
                count: members.unlistedInvites
                singular: "invitation"
                plural: "invitations"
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
                objectName: "membersCount"
                bottomPadding: 16
                text: "Team Members (" + (members.members.total + members.unlistedMembers) + ")"
                color: MvPalette.gray900
                font.pointSize: 15.5 * 0.75
                font.weight: Font.DemiBold
            }

            // The table's columns: name and e-mail share what the fixed ones leave, so the table
            // fits its card; in a narrow card they give up room (their texts elide) before any
            // other column does, down to a floor that still shows the avatar and a few letters.
            Item {
                id: columns

                readonly property real gap: 12
                readonly property real joined: 92
                readonly property real role: 64
                readonly property real integration: 92
                readonly property real actions: 56
                readonly property real flexibleFloor: 100
                readonly property real flexible: Math.max(flexibleFloor,
                                                          (membersColumn.width - joined - role
                                                           - integration - actions - 5 * gap) / 2)
                readonly property real tableWidth: 2 * flexible + joined + role + integration
                                                   + actions + 5 * gap
                width: 0
                height: 0
            }

            // Only a card narrower than the fixed columns and the two floors (the Ask column open
            // beside a small window) lets the table scroll sideways, so that every column can
            // still be reached.
            Flickable {
                objectName: "membersTable"
                width: parent.width
                height: table.height
                contentWidth: table.width
                contentHeight: table.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: contentWidth > width

                Column {
                    id: table
                    width: columns.tableWidth
                    Row {
                        objectName: "membersHeader"
                        spacing: columns.gap
                        bottomPadding: 10

                        HeaderText { width: columns.flexible; text: "Name" }
                        HeaderText { width: columns.flexible; text: "Email" }
                        HeaderText { width: columns.joined; text: "Joined" }
                        HeaderText { width: columns.role; text: "Role" }
                        HeaderText { width: columns.integration; text: "Integration" }
                        HeaderText {
                            width: columns.actions
                            text: "Actions"
                            horizontalAlignment: Text.AlignRight
                        }
                    }

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.8)
                    }

                    Repeater {
                        model: members.members

                        delegate: Item {
                            id: memberRow

                            required property string userId
                            required property string name
                            required property string email
                            required property int role // a MemberRole
                            required property string roleLabel
                            required property string pictureUrl
                            required property string initials
                            required property string joined
                            required property bool googleConnected
                            required property bool microsoftConnected
                            required property bool canRemove
                            required property int index

                            objectName: "member-" + userId
                            width: table.width
                            // The rule above all but the first, then the row's 12 above and below
                            // its 32-high content.
                            height: memberRule.height + 56

                            Rectangle {
                                id: memberRule
                                visible: memberRow.index > 0
                                width: parent.width
                                height: visible ? 1 : 0
                                color: MvPalette.gray100
                            }

                            Row {
                                y: memberRule.height + (56 - height) / 2
                                spacing: columns.gap

                                Row {
                                    width: columns.flexible
                                    spacing: 10

                                    AvatarView {
                                        id: avatar
                                        anchors.verticalCenter: parent.verticalCenter
                                        pictureUrl: memberRow.pictureUrl
                                        initials: memberRow.initials
                                        size: 32
                                    }

                                    MvText {
                                        objectName: "memberName"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - avatar.width - 10
                                        text: memberRow.name
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        color: MvPalette.gray900
                                        font.pixelSize: 14
                                        font.weight: Font.Medium
                                    }
                                }

                                MvText {
                                    objectName: "memberEmail"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: columns.flexible
                                    text: memberRow.email.length === 0 ? "—" : memberRow.email
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                    color: MvPalette.gray600
                                    font.pointSize: 13.5 * 0.75
                                }

                                MvText {
                                    objectName: "memberJoined"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: columns.joined
                                    text: memberRow.joined
                                    elide: Text.ElideRight
                                    color: MvPalette.gray600
                                    font.pointSize: 13.5 * 0.75
                                }

                                Item {
                                    width: columns.role
                                    height: 24
                                    anchors.verticalCenter: parent.verticalCenter

                                    StatusBadge {
                                        objectName: "memberRole"
                                        visible: memberRow.role !== MemberRole.None
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, parent.width)
                                        text: memberRow.roleLabel
                                        textColor: memberRow.role === MemberRole.Admin ? MvPalette.blue700 : MvPalette.gray600
                                        background: memberRow.role === MemberRole.Admin ? MvPalette.blue50 : MvPalette.gray100
                                    }

                                    MvText {
                                        visible: memberRow.role === MemberRole.None
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "—"
                                        color: MvPalette.gray400
                                        font.pixelSize: 13
                                    }
                                }

                                Row {
                                    width: columns.integration
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8

                                    CalendarMark {
                                        logo: "google-calendar"
                                        connected: memberRow.googleConnected
                                        label: memberRow.googleConnected ? "Google Calendar connected"
                                                                         : "Google Calendar not connected"
                                    }

                                    CalendarMark {
                                        logo: "microsoft"
                                        connected: memberRow.microsoftConnected
                                        label: memberRow.microsoftConnected ? "Microsoft connected"
                                                                            : "Microsoft not connected"
                                    }
                                }

                                Item {
                                    width: columns.actions
                                    height: 24
                                    anchors.verticalCenter: parent.verticalCenter

                                    HoverTipButton {
                                        id: removeButton
                                        objectName: "removeMember"
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        // The icon's own square takes the click, nothing around it.
                                        visible: memberRow.canRemove
                                        enabled: memberRow.canRemove && !members.actionBusy
                                        restOpacity: enabled || members.busyId === memberRow.userId ? 1 : 0.4
                                        toolTipText: "Remove member"
                                        onClicked: members.remove(memberRow.userId)
                                        contentItem: Lucide {
                                            name: members.busyId === memberRow.userId ? "loader-circle" : "trash-2"
                                            size: 14
                                            color: MvPalette.gray400
                                        }
                                    }
                                }
                            }
                        }
                    }

                    BuildAhead {
                        flickable: root.flickable
                        target: table
                        more: members.members.count < members.members.total
                        onReached: members.members.showMore()
                    }

                    UnlistedNote {
                        objectName: "unlistedMembers"
                        width: parent.width
                        topPadding: 12
                        bottomPadding: 12
                        count: members.unlistedMembers
                        singular: "member"
                        plural: "members"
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
