import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// The panel's title (two lines at most), the organizer and date, the status and recurring badges,
// and the close control (waiting while a save or stop runs).
Item {
    id: root

    required property MeetingDetailsPanelModel panel
    signal closeClicked

    implicitHeight: texts.implicitHeight + 34

    MvFlexibleSpace { id: closeSpace; spacing: 12; minimum: 8 }
    Column {
        id: texts
        x: 24
        y: 20
        // A flexible space of at least 8, 12 from each, before the close control (30), so a
        // long title never runs up to it.
        width: closeSpace.room(root.width - 48, 30)
        spacing: 4

        MvText {
            objectName: "panelTitle"
            width: parent.width
            text: root.panel.summary.headerTitle
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: Pelto.text
            font.pointSize: 17 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            objectName: "panelMeta"
            visible: text.length > 0
            width: parent.width
            text: root.panel.summary.headerMeta
            elide: Text.ElideRight
            color: MvPalette.gray500
            font.pointSize: 12.5 * 0.75
        }
        // 4 more than the stack's own spacing: the badges sit 8 below the line above them.
        Item {
            width: badges.width
            height: badges.height + 4
            visible: root.panel.shown !== MeetingDetailsPanelModel.Nothing

            Row {
                id: badges
                y: 4
                spacing: 6

                StatusBadge {
                    objectName: "panelStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.panel.summary.badge.text.length > 0
                    text: root.panel.summary.badge.text
                    textColor: root.panel.summary.badge.color
                    background: root.panel.summary.badge.background
                }
                RecurringBadge {
                    capsule: true
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.panel.summary.isRecurring
                }
            }
        }
    }
    PeltoIconButton {
        objectName: "panelClose"
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 20
        iconName: "x"
        size: 13
        enabled: !root.panel.editLocked
        onClicked: root.closeClicked()
    }
}
