import QtQuick
import Mivra.Kit
import Mivra.Today

// A meeting whose summary is being made: a spinner, the title and its processing status.
PointerButtonStyle {
    id: root

    required property string reviewId
    required property string title
    required property bool isPrivate
    required property string statusLabel
    // False while the row is scrolled out of the page's view: its spinner holds still there.
    property bool inView: true

    objectName: "processingRow-" + root.reviewId
    padding: 14

    implicitHeight: body.implicitHeight + root.topPadding + root.bottomPadding

    Item {
        id: body
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight
        implicitHeight: texts.implicitHeight
        MvSpinner {
            size: MvControlSize.smallSpinner
            id: spinner
            anchors.verticalCenter: parent.verticalCenter
            running: root.inView
        }
        // The row's 12 either side of a flexible space of at least 8.
        MvFlexibleSpace { id: endSpace; spacing: 12; minimum: 8 }
        Column {
            id: texts
            anchors.left: spinner.right
            anchors.leftMargin: 12
            anchors.right: capsule.left
            anchors.rightMargin: endSpace.gap
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Row {
                spacing: 5
                width: parent.width
                MvText {
                    objectName: "rowTitle"
                    // The lock's room (and the row's 5 before it) only while it shows.
                    width: Math.min(implicitWidth, parent.width - (lock.visible ? lock.width + parent.spacing : 0))
                    text: root.title
                    elide: Text.ElideRight
                    color: TodayStyle.text
                    font.pointSize: 13.5 * 0.75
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
            MvText {
                text: "Summary generating..."
                color: TodayStyle.secondary
                font.pointSize: 12.5 * 0.75
            }
        }
        Rectangle {
            id: capsule
            objectName: "rowStatus"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: label.implicitWidth + 16
            height: label.implicitHeight + 6
            radius: height / 2
            color: MvPalette.amber50
            MvText {
                id: label
                anchors.centerIn: parent
                text: root.statusLabel
                color: MvPalette.amber700
                font.pointSize: 11.5 * 0.75
                font.weight: Font.Medium
            }
        }
    }
}
