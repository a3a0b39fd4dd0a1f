import QtQuick
import Mivra.Kit
import Mivra.Calendar

// One meeting of the day agenda: its times, a timeline bullet, and a card with the title, status,
// platform, series, members, attendee count, description and the "Join" and "Record" actions.
Item {
    id: root

    required property CalendarPageModel page
    property calendarEntry entry

    readonly property bool scheduling: root.page.actions.confirmingEventId === root.entry.id

    implicitHeight: card.height + 24

    Column {
        id: times
        x: 18
        y: 12
        width: 52
        spacing: 3

        MvText {
            anchors.right: parent.right
            text: root.entry.primaryTime
            color: MvPalette.gray800
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            anchors.right: parent.right
            visible: root.entry.secondaryTime !== ""
            text: root.entry.secondaryTime
            color: MvPalette.gray400
            font.pointSize: 11.5 * 0.75
        }
    }
    Item {
        id: timeline
        x: times.x + times.width + 16
        y: 12
        width: 18
        // Down to the row's bottom inset, not through it to the divider.
        height: root.height - 24

        Rectangle {
            width: 18
            height: 18
            radius: 9
            color: "white"
            border.width: 2
            border.color: root.entry.recordingOn ? Pelto.blue : MvPalette.gray200
            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: root.entry.recordingOn ? Pelto.blue : MvPalette.gray300
            }
        }
        Rectangle {
            x: 8.5
            y: 18
            width: 1
            height: parent.height - 18
            color: MvPalette.gray100
        }
    }
    Rectangle {
        id: card
        objectName: "agendaCard"
        x: timeline.x + timeline.width + 16
        y: 12
        width: root.width - x - 18
        height: content.implicitHeight + 28
        radius: 10
        color: "white"
        border.width: 1
        border.color: MvPalette.gray100

        TapHandler {
            // A disabled button lets its click through: a click on any of the buttons is theirs
            // alone, never the card's.
            onTapped: eventPoint => {
                const p = buttons.mapFromItem(card, eventPoint.position);
                if (!buttons.childAt(p.x, p.y))
                    root.page.openEvent(root.entry.id);
            }
        }
        Column {
            id: content
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            Item {
                id: head
                // The texts, at least 12 of free space with 10 on either side of it, the buttons.
                // A card too narrow to leave the texts 160 beside the buttons puts the buttons on
                // a line of their own under the texts, 10 below them.
                readonly property real gap: buttonsSpace.gap
                readonly property bool stacked: buttons.width > 0
                                                && width - buttons.width - gap < 160
                width: parent.width
                height: head.stacked ? info.implicitHeight + 10 + buttons.implicitHeight
                                     : Math.max(info.implicitHeight, buttons.implicitHeight)

                MvFlexibleSpace { id: buttonsSpace; spacing: 10; minimum: 12 }
                Column {
                    id: info
                    width: head.stacked ? parent.width : parent.width - buttons.width - head.gap
                    spacing: 6

                    Row {
                        spacing: 7
                        width: parent.width

                        MvText {
                            id: title
                            anchors.verticalCenter: parent.verticalCenter
                            // Its one-line width read apart: a wrapping text's own implicit
                            // width follows the width it is given.
                            width: Math.min(Math.ceil(titleLine.advanceWidth),
                                            parent.width - status.width - 7)
                            text: root.entry.title
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: MvPalette.gray900
                            font.pointSize: 14.5 * 0.75
                            font.weight: Font.DemiBold

                            TextMetrics {
                                id: titleLine
                                font: title.font
                                text: title.text
                            }
                        }
                        StatusBadge {
                            id: status
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.entry.statusLabel
                            textColor: root.entry.statusColor
                            background: root.entry.statusBackground
                        }
                    }
                    Row {
                        id: details
                        // What the marks after the platform take, with their spacing.
                        readonly property real others: (series.visible ? series.width + 9 : 0)
                                                       + (stack.visible ? stack.width + 9 : 0)
                                                       + (attendees.visible ? attendees.width + 9 : 0)
                        spacing: 9

                        // Short of room the platform's name gives way first.
                        CalendarPlatformBadge {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, Math.max(0, info.width - details.others))
                            iconName: root.entry.iconName
                            label: root.entry.platformLabel
                            accent: root.entry.accent
                        }
                        RecurringBadge {
                            id: series
                            anchors.verticalCenter: parent.verticalCenter
                            capsule: true
                            visible: root.entry.recurring
                        }
                        CalendarMemberStack {
                            id: stack
                            anchors.verticalCenter: parent.verticalCenter
                            members: root.entry.members
                            memberCount: root.entry.memberCount
                            names: root.entry.memberNames
                            diameter: 18
                        }
                        Row {
                            id: attendees
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.entry.attendeeCount > 0
                            spacing: 4
                            Lucide {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "users-round"
                                size: 12
                                color: MvPalette.gray400
                            }
                            MvText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.entry.attendeeCount
                                color: MvPalette.gray400
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
                Row {
                    id: buttons
                    objectName: "agendaButtons"
                    x: head.stacked ? 0 : head.width - buttons.width
                    y: head.stacked ? info.implicitHeight + 10 : 0
                    spacing: 8

                    CalendarPillButton {
                        objectName: "joinButton"
                        visible: root.entry.joinUrl !== ""
                        title: "Join"
                        iconName: "link-2"
                        tint: MvPalette.gray700
                        onClicked: root.page.openJoinLink(root.entry.id)
                    }
                    CalendarPillButton {
                        objectName: "recordButton"
                        visible: root.entry.showsRecord
                        enabled: !root.page.actions.confirming
                        title: root.scheduling ? "Scheduling" : "Record"
                        iconName: root.scheduling ? "loader-circle" : "notebook-pen"
                        tint: Pelto.blue
                        onClicked: root.page.actions.requestConfirmation(root.entry.id)
                    }
                }
            }
            MvSpacedText {
                width: parent.width
                visible: root.entry.description !== ""
                text: root.entry.description
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineSpacing: 2
                color: MvPalette.gray500
                font.pointSize: 12.5 * 0.75
            }
        }
    }
}
