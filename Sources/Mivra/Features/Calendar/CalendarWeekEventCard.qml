pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// A meeting's card in a week column: mark, title (two lines), privacy, series and recording
// marks, then its time range and members. Where the title would be cut short beside its marks,
// it takes a row of its own under them.
PointerButtonStyle {
    id: root

    required property calendarEntry entry
    // Between the card's edges and its content; the week narrows it in its narrowest columns.
    property real inset: 9

    readonly property color accent: root.entry.accent

    implicitHeight: content.implicitHeight + 2 * root.inset

    // The content is the button's child (ids inside a contentItem are not deferred).
    Column {
        id: content
        x: root.inset
        y: root.inset
        width: root.width - 2 * root.inset
        spacing: 7

        Item {
            id: head
            objectName: "weekCardHead"
            // Where the marks end the row: after the 13 mark or the 7 dot, 6 apart.
            readonly property real room: head.width - (root.entry.hasApp ? 19 : 13)
            // The marks 6 apart with the series mark on its capsule (an 11 icon padded 5 either
            // side), or closed up to 3 with the series mark bare (12).
            readonly property real privacyWidth:
                privacy.count > 0 ? privacy.itemAt(0).implicitWidth : 0
            readonly property real fullWidth: (root.entry.isPrivate ? head.privacyWidth + 6 : 0)
                                              + (root.entry.recurring ? 21 + 6 : 0) + 6
            readonly property real tightWidth: (root.entry.isPrivate ? head.privacyWidth + 3 : 0)
                                               + (root.entry.recurring ? 12 + 3 : 0) + 6
            // A readable title: about four letters and the "…" after them.
            readonly property real readable:
                4 * titleMetrics.averageCharacterWidth + titleMetrics.advanceWidth("…")
            // The title sits between the mark and the marks while it reads whole there in its
            // two lines, the marks closing up first where they would leave it less than a
            // readable width; else it takes the row under them, the card's whole width.
            readonly property bool titleBeside: head.room - head.tightWidth - 6 >= head.readable
                                                && !besideTitle.shortened
            readonly property bool tight: head.titleBeside
                                          ? head.room - head.fullWidth - 6 < head.readable
                                          : head.fullWidth > head.room
            // The mark's row: the mark, the marks and, beside them, the title.
            readonly property real markRow: Math.max(13, marks.height)

            width: parent.width
            // Top-aligned: as tall as the title, the mark or the marks' capsules; with the title
            // under them, the mark's row, 7, then the title.
            height: head.titleBeside ? Math.max(title.implicitHeight, head.markRow)
                                     : head.markRow + 7 + title.implicitHeight

            FontMetrics {
                id: titleMetrics
                font: title.font
            }
            CalendarPlatformIcon {
                id: mark
                objectName: "weekCardMark"
                visible: root.entry.hasApp
                name: root.entry.iconName
                size: 13
                foreground: MvPalette.gray900
            }
            Rectangle {
                objectName: "weekCardMark"
                visible: !root.entry.hasApp
                y: 3
                width: 7
                height: 7
                radius: 3.5
                color: root.accent
            }
            // The title as it would read beside the marks.
            WordWrapText {
                id: besideTitle
                visible: false
                width: Math.max(0, head.room - 6 - (head.room - head.fullWidth - 6 >= head.readable
                                                    ? head.fullWidth : head.tightWidth))
                fullText: root.entry.title
                lineLimit: 2
                font: title.font
            }
            WordWrapText {
                id: title
                objectName: "weekCardTitle"
                x: head.titleBeside ? head.width - head.room : 0
                y: head.titleBeside ? 0 : head.markRow + 7
                width: head.titleBeside ? Math.max(0, head.room - marks.width - 6) : head.width
                fullText: root.entry.title
                lineLimit: 2
                color: MvPalette.gray900
                font.pointSize: 11.5 * 0.75
                font.weight: Font.Bold
            }
            // At the row's end; where even closed up they are wider than the row beside the mark,
            // they wrap onto a second line, the recording dot staying last on the first.
            Flow {
                id: marks
                objectName: "weekCardMarks"
                anchors.right: parent.right
                width: Math.min(head.tight ? head.tightWidth : head.fullWidth, head.room)
                spacing: head.tight ? 3 : 6
                // Laid out from the right: the recording dot first, the privacy mark last.
                layoutDirection: Qt.RightToLeft

                Item {
                    width: 6
                    height: 12
                    Rectangle {
                        y: 3
                        width: 6
                        height: 6
                        radius: 3
                        color: root.entry.recordingOn ? Pelto.blue : MvPalette.gray300
                    }
                }
                // Only a meeting of a series has the badge (a week shows many cards).
                Repeater {
                    model: root.entry.recurring ? 1 : 0
                    delegate: RecurringBadge {
                        objectName: "weekCardSeries"
                        capsule: !head.tight
                        compact: true
                    }
                }
                // Only a private meeting has the badge (a week shows many cards).
                Repeater {
                    id: privacy
                    model: root.entry.isPrivate ? 1 : 0
                    delegate: MeetingPrivacyBadge {
                        accessLevel: root.entry.accessLevel
                        compact: true
                    }
                }
            }
        }
        // The time breaks between words over at most two lines, its start first; the members
        // sit beside it when it fits there whole, else below it.
        Item {
            id: timeRow
            objectName: "weekCardTimeRow"
            readonly property bool membersShown: root.entry.memberCount > 0
            readonly property bool besides: timeRow.membersShown && !timeBeside.shortened
            width: parent.width
            height: timeRow.besides || !timeRow.membersShown
                    ? Math.max(time.implicitHeight, timeRow.membersShown ? stack.implicitHeight : 0)
                    : time.implicitHeight + 5 + stack.implicitHeight

            WordWrapText {
                id: time
                objectName: "weekCardTime"
                y: timeRow.besides ? (timeRow.height - time.implicitHeight) / 2 : 0
                width: timeRow.besides ? timeBeside.width : timeRow.width
                fullText: root.entry.timeRange
                lineLimit: 2
                color: MvPalette.gray500
                font.pointSize: 10.5 * 0.75
                font.weight: Font.DemiBold
            }
            // The time as it would read beside the members, a flexible space 6 from each before
            // them.
            MvFlexibleSpace { id: membersSpace; spacing: 6; minimum: 0 }
            WordWrapText {
                id: timeBeside
                visible: false
                width: membersSpace.room(timeRow.width, stack.width)
                fullText: root.entry.timeRange
                lineLimit: 2
                font: time.font
            }
            CalendarMemberStack {
                id: stack
                objectName: "weekCardMembers"
                visible: timeRow.membersShown
                x: timeRow.besides ? timeRow.width - stack.width : 0
                y: timeRow.besides ? (timeRow.height - stack.implicitHeight) / 2
                                   : time.implicitHeight + 5
                members: root.entry.members
                memberCount: root.entry.memberCount
                names: root.entry.memberNames
                diameter: 14
            }
        }
    }
    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 8
            blur: 2
            offsetY: 1
            strength: 0.02
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, root.hovering ? 0.10 : 0.06)
            border.width: 1
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.14)
        }
    }
}
