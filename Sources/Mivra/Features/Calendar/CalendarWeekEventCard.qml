pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// A meeting's card in a week column: mark, title (two lines), privacy, series and recording
// marks, then its time range and members.
PointerButtonStyle {
    id: root

    property calendarEntry entry

    readonly property color accent: root.entry.accent

    implicitHeight: content.implicitHeight + 18

    // The content is the button's child (ids inside a contentItem are not deferred).
    Column {
        id: content
        x: 9
        y: 9
        width: root.width - 18
        spacing: 7

        Item {
            objectName: "weekCardHead"
            width: parent.width
            // Top-aligned: as tall as the title, the mark or the marks' capsules.
            height: Math.max(title.implicitHeight, 13, marks.height)

            CalendarPlatformIcon {
                id: mark
                visible: root.entry.hasApp
                name: root.entry.iconName
                size: 13
                foreground: MvPalette.gray900
            }
            Rectangle {
                visible: !root.entry.hasApp
                y: 3
                width: 7
                height: 7
                radius: 3.5
                color: root.accent
            }
            WordWrapText {
                id: title
                objectName: "weekCardTitle"
                // After the 13 mark or the 7 dot, 6 apart.
                x: root.entry.hasApp ? 19 : 13
                width: Math.max(0, parent.width - x - marks.width - 6)
                fullText: root.entry.title
                lineLimit: 2
                color: MvPalette.gray900
                font.pointSize: 11.5 * 0.75
                font.weight: Font.Bold
            }
            Row {
                id: marks
                objectName: "weekCardMarks"
                // Every card shows its marks, 6 apart with the series mark on its capsule (an 11
                // icon padded 5 either side). Only where that would leave the title under about
                // four letters a line (a private series meeting in the narrowest columns) do they
                // close up and the series mark go bare.
                readonly property real fullWidth:
                    (privacy.count > 0 ? privacy.itemAt(0).implicitWidth + 6 : 0)
                    + (root.entry.recurring ? 21 + 6 : 0) + 6
                readonly property bool tight: title.x + 32 + 6 + marks.fullWidth > parent.width
                anchors.right: parent.right
                spacing: marks.tight ? 3 : 6

                // Only a private meeting has the badge (a week shows many cards).
                Repeater {
                    id: privacy
                    model: root.entry.isPrivate ? 1 : 0
                    delegate: MeetingPrivacyBadge {
                        accessLevel: root.entry.accessLevel
                        compact: true
                    }
                }
                // Only a meeting of a series has the badge (a week shows many cards).
                Repeater {
                    model: root.entry.recurring ? 1 : 0
                    delegate: RecurringBadge {
                        objectName: "weekCardSeries"
                        capsule: !marks.tight
                        compact: true
                    }
                }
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
            }
        }
        // The time keeps its whole range; the members sit beside it when both fit, else below.
        Item {
            id: timeRow
            objectName: "weekCardTimeRow"
            readonly property bool membersShown: root.entry.memberCount > 0
            readonly property bool besides: time.oneLineWidth + 6 + stack.width <= width
            width: parent.width
            height: timeRow.besides || !timeRow.membersShown
                    ? Math.max(time.implicitHeight, timeRow.membersShown ? stack.implicitHeight : 0)
                    : time.implicitHeight + 5 + stack.implicitHeight

            WordWrapText {
                id: time
                objectName: "weekCardTime"
                y: timeRow.besides ? (timeRow.height - time.implicitHeight) / 2 : 0
                width: parent.width
                fullText: root.entry.timeRange
                color: MvPalette.gray500
                font.pointSize: 10.5 * 0.75
                font.weight: Font.DemiBold
            }
            CalendarMemberStack {
                id: stack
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
