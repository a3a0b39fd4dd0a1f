pragma ComponentBehavior: Bound
import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The profile menu: settings shortcuts, invitations, support, account switching and sign-out on
// the main page; stored accounts on the accounts page; the active workspace's card below. Account
// changes are refused while a meeting is in progress; workspace switches never are.
MenuPanel {
    id: root

    // The accounts page shows in place of the main page.
    property bool accountsPage: false

    readonly property bool meetingInProgress: App.meetingInProgress
    readonly property TeamListModel teams: App.auth.teams

    function close() {
        root.accountsPage = false
        App.chrome.showProfileMenu = false
    }
    function selectAccount(userId: string, needsLogin: bool) {
        const outcome = ShellLogic.accountClick(root.meetingInProgress, App.auth.user.id, userId,
                                                needsLogin)
        if (outcome === ShellLogic.Ignore)
            return
        root.close()
        App.auth.switchAccount(userId)
        if (outcome === ShellLogic.SwitchAndShowHome)
            App.navigator.select(Section.Home)
    }
    function signOut() {
        root.close()
        App.auth.signOut()
        App.navigator.select(Section.Home)
    }

    panelWidth: 264
    sidePadding: 0
    bottomPadding: 0
    onDismissed: root.close()

    // However the menu closed, it opens again on the main page.
    onVisibleChanged: {
        if (!visible)
            root.accountsPage = false
    }

    // Main page.
    Column {
        objectName: "mainPage"
        visible: !root.accountsPage
        width: parent.width

        Column {
            x: 5
            width: parent.width - 10
            DropdownMenuRow {
                objectName: "accountSettingsRow"
                width: parent.width
                iconName: "settings"
                label: "Account Settings"
                onClicked: { root.close(); App.navigator.openAccountSettings(AccountSettingsTab.Details) }
            }
            DropdownMenuRow {
                objectName: "teamSettingsRow"
                width: parent.width
                iconName: "users-round"
                label: "Team Settings"
                onClicked: { root.close(); App.navigator.openTeamSettings(TeamSettingsTab.General) }
            }
            DropdownMenuRow {
                objectName: "desktopSettingsRow"
                width: parent.width
                iconName: "monitor"
                label: "Desktop App Settings"
                onClicked: { root.close(); App.navigator.openAccountSettings(AccountSettingsTab.Desktop) }
            }
            DropdownMenuRow {
                objectName: "inviteRow"
                width: parent.width
                iconName: "user-plus"
                label: "Invite Teammates"
                onClicked: { root.close(); App.navigator.openTeamSettings(TeamSettingsTab.Members) }
            }
            DropdownMenuRow {
                objectName: "supportRow"
                width: parent.width
                iconName: "message-square"
                label: "Contact Support"
                onClicked: { root.close(); ShellLogic.mailSupport() }
            }
            DropdownMenuRow {
                objectName: "switchAccountRow"
                width: parent.width
                iconName: "users-round"
                label: "Switch account"
                enabled: !root.meetingInProgress
                onClicked: root.accountsPage = true
            }
            DropdownMenuRow {
                objectName: "logoutRow"
                width: parent.width
                iconName: "log-out"
                label: "Logout"
                enabled: !root.meetingInProgress
                onClicked: root.signOut()
            }
            MvText {
                objectName: "finishMeetingNote"
                visible: root.meetingInProgress
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 6
                text: "Finish the meeting first."
                font.pointSize: 11.5 * 0.75
                color: Pelto.secondary
            }
        }
        Item {
            width: parent.width
            height: 20
            Rectangle {
                x: 12
                y: 9
                width: parent.width - 24
                height: 1
                color: Pelto.borderLight
            }
        }
        // The active workspace's card.
        Item {
            width: parent.width
            height: card.height + 7
            Rectangle {
                id: card
                x: 7
                width: parent.width - 14
                height: cardColumn.implicitHeight + 26
                radius: 13
                color: Pelto.chrome

                Column {
                    id: cardColumn
                    x: 13
                    y: 13
                    width: parent.width - 26
                    spacing: 10

                    MvText {
                        objectName: "workspaceName"
                        width: parent.width
                        text: root.teams.hasActive ? root.teams.activeName : "Workspace"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pointSize: 14.5 * 0.75
                        font.weight: Font.DemiBold
                        color: Pelto.text
                    }
                    Column {
                        objectName: "workspaceList"
                        visible: root.teams.count >= 2
                        width: parent.width
                        spacing: 1
                        Repeater {
                            model: root.teams.count >= 2 ? root.teams : null
                            delegate: WorkspaceSwitchRow {
                                id: teamRow
                                width: parent ? parent.width : 0
                                onClicked: App.auth.selectTeam(teamRow.teamId, true)
                            }
                        }
                    }
                    PointerButtonStyle {
                        id: inviteButton
                        objectName: "inviteButton"
                        width: parent.width
                        topPadding: 9
                        bottomPadding: 9
                        focusRadius: height / 2
                        text: "Invite Teammates"
                        // The capsule, not its corners, takes the click.
                        clicksInShape: true
                        onClicked: { root.close(); App.navigator.openTeamSettings(TeamSettingsTab.Members) }

                        background: Rectangle {
                            radius: height / 2
                            color: Pelto.blue
                        }
                        contentItem: Item {
                            implicitWidth: inviteLabel.implicitWidth
                            implicitHeight: inviteLabel.implicitHeight
                        }
                        // The label is the button's child (ids inside a contentItem are not
                        // deferred), centred on the capsule.
                        Row {
                            id: inviteLabel
                            anchors.centerIn: parent
                            spacing: 6
                            Lucide {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "user-plus"
                                size: 14
                                color: "white"
                            }
                            MvText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: inviteButton.text
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                    }
                }
            }
        }
    }

    // Accounts page.
    Column {
        objectName: "accountsPage"
        visible: root.accountsPage
        x: 5
        width: parent.width - 10
        bottomPadding: 7

        DropdownMenuRow {
            objectName: "backRow"
            width: parent.width
            iconName: "chevron-left"
            label: "Switch account"
            onClicked: root.accountsPage = false
        }
        Repeater {
            model: root.accountsPage ? App.auth.accounts : null
            delegate: AccountSwitchRow {
                id: accountRow
                width: parent ? parent.width : 0
                locked: root.meetingInProgress
                onClicked: root.selectAccount(accountRow.userId, accountRow.needsLogin)
            }
        }
        DropdownMenuRow {
            objectName: "addAccountRow"
            width: parent.width
            iconName: "user-plus"
            label: "Add account"
            enabled: !root.meetingInProgress
            onClicked: { root.close(); App.auth.beginAddAccount() }
        }
        DropdownMenuRow {
            objectName: "signOutRow"
            width: parent.width
            iconName: "log-out"
            label: "Sign out"
            enabled: !root.meetingInProgress
            onClicked: root.signOut()
        }
        MvText {
            objectName: "accountsFinishNote"
            visible: root.meetingInProgress
            leftPadding: 10
            rightPadding: 10
            topPadding: 6
            bottomPadding: 4
            text: "Finish the meeting first."
            font.pointSize: 11.5 * 0.75
            color: Pelto.secondary
        }
    }
}
