import QtQuick
import Mivra.Kit

// One meeting of the status log: owner, title (the only thing that reacts to a click), time and
// status badge.
Item {
    id: root

    required property string title
    required property string timeText
    required property string ownerInitials
    required property string ownerPicture
    required property int badgeIndicator // a BadgeIndicator
    required property string badgeLabel
    required property bool badgeAlert
    required property string badgeTip
    // False while the page has the row scrolled out of view: its badge holds still there.
    property bool inView: true

    signal openRequested()

    implicitHeight: Math.max(32, textColumn.implicitHeight, badge.implicitHeight)

    AvatarView {
        id: avatar
        anchors.verticalCenter: parent.verticalCenter
        size: 32
        cornerRadius: 8
        pictureUrl: root.ownerPicture
        initials: root.ownerInitials
    }
    // The outer row has no spacing: a flexible space of at least 16 before the badge.
    MvFlexibleSpace { id: badgeSpace; spacing: 0; minimum: 16 }
    Column {
        id: textColumn
        anchors.left: avatar.right
        anchors.leftMargin: 18
        anchors.right: badge.left
        anchors.rightMargin: badgeSpace.gap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        PointerButtonStyle {
            id: titleButton
            objectName: "rowTitle"
            width: Math.min(implicitWidth, parent.width)
            contentItem: MvText {
                text: root.title
                color: titleButton.hovering ? MvPalette.blue600 : "#1F2937"
                font.pointSize: 13.5 * 0.75
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            background: Item {}
            onClicked: root.openRequested()
        }
        MvText {
            objectName: "rowTime"
            text: root.timeText
            color: "#8A94A6"
            font.pointSize: 13 * 0.75
        }
    }
    LogStatusBadge {
        id: badge
        objectName: "rowBadge"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        indicator: root.badgeIndicator
        label: root.badgeLabel
        alert: root.badgeAlert
        tip: root.badgeTip
        inView: root.inView
    }
}
