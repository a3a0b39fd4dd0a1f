pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.Home

// "Upcoming Meetings": the first six of the calendar events and notetaker meetings ahead. An event
// opens its meeting, or the details panel when it has none; a meeting opens its page.
Column {
    id: root

    required property MeetingsViewModel model
    required property Navigator navigator
    required property WindowChrome chrome

    spacing: 16

    // As tall as its icon, title and button, centred on one line.
    Item {
        objectName: "upcomingHeader"
        width: root.width
        height: Math.max(headerRow.implicitHeight, addButton.implicitHeight)
        Row {
            id: headerRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "video"
                size: 17
                color: MvPalette.blue500
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Upcoming Meetings"
                color: MvPalette.gray900
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
        PointerButtonStyle {
            id: addButton
            objectName: "addMeeting"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: KitLogic.openExternal(root.model.dashboardCalendarLink())
            contentItem: Lucide {
                name: "plus"
                size: 17
                color: MvPalette.blue600
            }
            MvToolTip {
                text: "Add meeting"
                visible: addButton.hovering
            }
        }
    }

    Column {
        objectName: "upcomingEmpty"
        visible: root.model.upcomingCount === 0
        width: root.width
        topPadding: 40
        bottomPadding: 40
        spacing: 8
        MvText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "No meetings in the next week."
            color: MvPalette.gray800
            font.pixelSize: 16
            font.weight: Font.Medium
        }
        MvSpacedText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(280, root.width - 16)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            lineSpacing: 4
            text: "Schedule a meeting on your calendar or transcribe a live meeting."
            color: MvPalette.gray400
            font.pixelSize: 14
        }
    }

    ListView {
        id: list
        objectName: "upcomingList"
        width: root.width
        height: contentHeight
        interactive: false
        spacing: 4
        model: root.model.upcoming
        delegate: UpcomingRow {
            id: row
            width: list.width
            onOpenRequested: {
                if (row.opensMeeting && row.kind === UpcomingListModel.Review) {
                    root.navigator.open(root.model.upcomingMeeting(row.entryId))
                } else if (row.opensMeeting) {
                    root.navigator.openMeetingId(row.linkedUriId)
                } else {
                    const target = root.model.panelTarget(row.entryId)
                    if (target)
                        root.chrome.meetingPanel = target
                }
            }
        }
    }
}
