pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.Calendar

// The side rail: whose calendars show, the filters, and capturing a meeting that is on no
// calendar (recording on this computer, adding a live meeting by link, scheduling a link).
Column {
    id: root

    required property CalendarPageModel page
    required property WindowChrome chrome

    spacing: 16

    CalendarRailPanel {
        objectName: "teamCard"
        width: root.width
        visible: members.count > 0

        Column {
            width: parent.width
            spacing: 13

            Item {
                width: parent.width
                height: allButton.implicitHeight
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Team"
                    color: MvPalette.gray400
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                }
                PointerButtonStyle {
                    id: allButton
                    objectName: "allMembers"
                    anchors.right: parent.right
                    contentItem: MvText {
                        text: "All"
                        color: Pelto.blue
                        font.pointSize: 10.5 * 0.75
                        font.weight: Font.Bold
                        font.letterSpacing: 0.4
                    }
                    onClicked: root.page.selectAllMembers()
                }
            }
            Flow {
                width: parent.width
                spacing: 8

                Repeater {
                    id: members
                    model: root.page.members
                    delegate: CalendarTeamChip {
                        id: chip
                        required property string userId
                        required name
                        required initials
                        required pictureUrl
                        required selected
                        required property color color
                        objectName: "member_" + chip.userId
                        tint: chip.color
                        onClicked: root.page.toggleMember(chip.userId)
                    }
                }
            }
            MvText {
                visible: root.page.moreMembersText !== ""
                text: root.page.moreMembersText
                color: MvPalette.gray400
                font.pointSize: 11.5 * 0.75
                font.weight: Font.Medium
            }
        }
    }

    CalendarRailPanel {
        objectName: "filtersCard"
        width: root.width
        visible: root.page.hasEvents

        Column {
            width: parent.width
            spacing: 15

            Item {
                width: parent.width
                height: Math.max(filtersTitle.implicitHeight, resetButton.implicitHeight)
                MvText {
                    id: filtersTitle
                    anchors.verticalCenter: parent.verticalCenter
                    text: "FILTERS"
                    color: MvPalette.gray400
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    font.letterSpacing: 1
                }
                PointerButtonStyle {
                    id: resetButton
                    objectName: "resetFilters"
                    anchors.right: parent.right
                    visible: root.page.hasActiveFilters
                    contentItem: MvText {
                        text: "Reset"
                        color: Pelto.blue
                        font.pointSize: 10.5 * 0.75
                        font.weight: Font.Bold
                        font.letterSpacing: 0.4
                    }
                    onClicked: root.page.resetFilters()
                }
            }
            CalendarFilterGroup {
                width: parent.width
                visible: root.page.sourceFilters.count > 0
                title: "Calendar source"
                options: root.page.sourceFilters
                onToggled: key => root.page.toggleSource(key)
            }
            CalendarFilterGroup {
                width: parent.width
                visible: root.page.appFilters.count > 0
                title: "App"
                options: root.page.appFilters
                onToggled: key => root.page.toggleApp(key)
            }
            CalendarFilterGroup {
                width: parent.width
                title: "Status"
                options: root.page.statusFilters
                onToggled: key => root.page.toggleStatus(key)
            }
        }
    }

    CalendarRailPanel {
        objectName: "captureCard"
        width: root.width
        tint: Qt.rgba(0.937, 0.965, 1, 0.65)
        border: MvPalette.blue100

        Column {
            width: parent.width
            spacing: 12

            Row {
                spacing: 7
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "notebook-pen"
                    size: 16
                    color: Pelto.blue
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.width - 32 - 23
                    wrapMode: Text.WordWrap
                    text: "Capture an unscheduled meeting"
                    color: MvPalette.blue900
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }
            MvSpacedText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Record what's playing on this computer right now, or paste a meeting link and let the notetaker join for you."
                color: Qt.rgba(0.114, 0.306, 0.847, 0.82)
                font.pointSize: 12.5 * 0.75
                font.weight: Font.Medium
                lineSpacing: 3
            }
            Column {
                width: parent.width
                spacing: 8

                CalendarRailButton {
                    objectName: "startRecording"
                    width: parent.width
                    title: "Start recording"
                    iconName: "mic"
                    tint: Pelto.blue
                    filled: true
                    onClicked: root.page.actions.recordUnscheduled()
                }
                CalendarRailButton {
                    objectName: "addLiveMeeting"
                    width: parent.width
                    title: "Add live meeting"
                    iconName: "notebook-pen"
                    tint: MvPalette.gray700
                    onClicked: root.chrome.showAddLiveMeeting = true
                }
                CalendarScheduleButton {
                    objectName: "scheduleGoogle"
                    width: parent.width
                    readonly property bool busy: root.page.schedulingProvider === CalendarPageModel.Google
                    title: busy ? "Opening Google Calendar..." : "Schedule in Google Calendar"
                    iconName: "brand:google-calendar"
                    loading: busy
                    unavailable: !root.page.googleConnected || root.page.schedulingProvider === CalendarPageModel.Outlook
                    onClicked: root.page.scheduleGoogle()
                }
                CalendarScheduleButton {
                    objectName: "scheduleOutlook"
                    width: parent.width
                    readonly property bool busy: root.page.schedulingProvider === CalendarPageModel.Outlook
                    title: busy ? "Opening Outlook..." : "Schedule in Outlook"
                    iconName: "brand:microsoft"
                    loading: busy
                    unavailable: !root.page.microsoftConnected || root.page.schedulingProvider === CalendarPageModel.Google
                    onClicked: root.page.scheduleOutlook()
                }
            }
        }
    }
}
