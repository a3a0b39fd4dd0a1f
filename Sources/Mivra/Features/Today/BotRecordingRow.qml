pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Today

// A meeting the notetaker is in right now: a dot (red and pulsing in the call, amber while it
// joins or waits), the title, since when, and the status badge.
HoverTipButton {
    id: root

    required property string reviewId
    required property string title
    required property bool isPrivate
    required property string sinceText
    required property bool inCall
    required property string statusWire
    // False while the row is scrolled out of the page's view: its dot holds still there.
    property bool inView: true

    objectName: "botRow-" + root.reviewId
    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8

    background: Rectangle {
        radius: 10
        color: root.hovering ? Pelto.hover : "transparent"
    }
    implicitHeight: body.implicitHeight + root.topPadding + root.bottomPadding

    Item {
        id: body
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight
        implicitHeight: Math.max(texts.implicitHeight, badge.implicitHeight)
        PulsingDot {
            id: dot
            anchors.verticalCenter: parent.verticalCenter
            halo: true
            color: root.inCall ? Pelto.red : MvPalette.amber500
            active: root.inCall
            inView: root.inView
        }
        // The row's 12 either side of a flexible space of at least 8.
        MvFlexibleSpace { id: endSpace; spacing: 12; minimum: 8 }
        Column {
            id: texts
            anchors.left: dot.right
            anchors.leftMargin: 12
            anchors.right: badge.left
            anchors.rightMargin: endSpace.gap
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Row {
                spacing: 5
                width: parent.width
                MvText {
                    objectName: "rowTitle"
                    // The lock's room (and the row's 5 before it) only while it shows.
                    width: Math.min(implicitWidth, parent.width - (lock.visible ? lock.width + parent.spacing : 0))
                    text: root.title
                    elide: Text.ElideRight
                    color: root.hovering ? MvPalette.blue600 : TodayStyle.text
                    font.pointSize: 14.5 * 0.75
                    font.weight: Font.DemiBold
                }
                MeetingPrivacyBadge {
                    id: lock
                    objectName: "rowLock"
                    anchors.verticalCenter: parent.verticalCenter
                    accessLevel: root.isPrivate ? "private" : ""
                    compact: true
                }
            }
            Row {
                spacing: 6
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "notebook-pen"
                    size: 12
                    color: TodayStyle.secondary
                }
                MvText {
                    text: "Bot recording"
                    color: TodayStyle.secondary
                    font.pointSize: 12 * 0.75
                    font.weight: Font.Medium
                }
                MvText {
                    visible: root.sinceText !== ""
                    text: root.sinceText
                    color: TodayStyle.secondary
                    font.pointSize: 12 * 0.75
                    font.weight: Font.Medium
                }
            }
        }
        StatusBadge {
            id: badge
            objectName: "rowStatus"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            reviewStatus: root.statusWire
        }
    }
    toolTipText: "Open meeting"
}
