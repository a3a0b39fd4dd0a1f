pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// A meeting's chip in a month cell: its mark, title, privacy, recording dot and members.
PointerButtonStyle {
    id: root

    property calendarEntry entry

    readonly property color accent: root.entry.accent

    // 4 above and below its tallest part: the title, or a private meeting's badge.
    implicitHeight: Math.max(lead.height, title.implicitHeight, privacy.height, tail.height) + 8

    // The content is the button's child (ids inside a contentItem are not deferred).
    Item {
        objectName: "monthChipParts"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        Row {
            id: lead
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            CalendarPlatformIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.entry.hasApp
                name: root.entry.iconName
                size: 11
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.entry.hasApp
                width: 5
                height: 5
                radius: 2.5
                color: root.accent
            }
        }
        // The title takes what it needs, up to what the mark, the lock and the trailing marks
        // leave; the lock follows it.
        MvText {
            id: title
            anchors.left: lead.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(title.implicitWidth,
                                        (tail.width > 0 ? tail.x - 4 : parent.width) - title.x
                                        - (privacy.width > 0 ? privacy.width + 4 : 0)))
            text: root.entry.title
            elide: Text.ElideRight
            color: MvPalette.gray700
            font.pointSize: 10.5 * 0.75
            font.weight: Font.DemiBold
        }
        // Only a private meeting has the badge (a month shows many chips).
        Row {
            id: privacy
            anchors.left: title.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: root.entry.isPrivate ? 1 : 0
                delegate: MeetingPrivacyBadge {
                    objectName: "chipPrivacy"
                    anchors.verticalCenter: privacy.verticalCenter
                    accessLevel: root.entry.accessLevel
                    compact: true
                }
            }
        }
        Row {
            id: tail
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.entry.recordingOn
                width: 5
                height: 5
                radius: 2.5
                color: Pelto.blue
            }
            // Only a meeting of two or more members has a stack (a month shows many chips).
            Repeater {
                model: root.entry.memberCount >= 2 ? 1 : 0
                delegate: CalendarMemberStack {
                    y: (tail.height - height) / 2
                    members: root.entry.members
                    memberCount: root.entry.memberCount
                    names: root.entry.memberNames
                    diameter: 12
                }
            }
        }
    }
    background: Rectangle {
        radius: 6
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, root.hovering ? 0.11 : 0.07)
        border.width: 1
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
    }
}
