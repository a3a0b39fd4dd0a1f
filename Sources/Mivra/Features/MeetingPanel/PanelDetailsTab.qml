import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.MeetingPanel

// The Details tab: the overview, who was invited and who attended, the date, the call link, and
// the action rows (open the meeting page, record with the notetaker, record on this computer).
Column {
    id: root

    required property MeetingDetailsPanelModel panel
    required property LinkOpener linkOpener
    readonly property bool meeting: root.panel.shown === MeetingDetailsPanelModel.Meeting

    spacing: 22

    Rectangle {
        objectName: "panelUnavailable"
        visible: root.panel.unavailable
        width: parent.width
        height: unavailable.implicitHeight + 24
        radius: 10
        color: MvPalette.red50
        border.width: 1
        border.color: MvPalette.red200
        MvText {
            id: unavailable
            x: 12
            y: 12
            text: "Meeting details are unavailable."
            color: MvPalette.red700
            font.pointSize: 13 * 0.75
        }
    }

    Column {
        visible: root.panel.summary.overviewText !== ""
        width: parent.width
        spacing: 8
        PanelFieldLabel {
            kicker: true
            text: "Overview"
        }
        Rectangle {
            width: parent.width
            height: overview.implicitHeight + 28
            radius: 12
            color: MvPalette.gray50
            border.width: 1
            border.color: MvPalette.gray200
            MvSpacedText {
                id: overview
                objectName: "panelOverview"
                x: 14
                y: 14
                width: parent.width - 28
                text: root.panel.summary.overviewText
                wrapMode: Text.Wrap
                lineSpacing: 4
                color: MvPalette.gray600
                font.pointSize: 13 * 0.75
            }
        }
    }

    Row {
        objectName: "participantColumns"
        visible: root.panel.summary.firstColumnTitle !== ""
        width: parent.width
        spacing: 24
        readonly property int columns: root.panel.summary.secondColumnTitle !== "" ? 2 : 1
        AttendeeColumn {
            width: (parent.width - (parent.columns - 1) * 24) / parent.columns
            title: root.panel.summary.firstColumnTitle
            people: root.panel.summary.firstColumn
        }
        AttendeeColumn {
            visible: parent.columns === 2
            width: (parent.width - 24) / 2
            title: root.panel.summary.secondColumnTitle
            people: root.panel.summary.secondColumn
        }
    }

    Column {
        visible: root.panel.shown !== MeetingDetailsPanelModel.Nothing
        width: parent.width
        spacing: 8
        PanelFieldLabel {
            text: "Meeting date"
        }
        Rectangle {
            objectName: "dateCard"
            width: parent.width
            // 11 above and below the taller of the date line and the recurring capsule.
            height: Math.max(dateRow.implicitHeight,
                             recurring.visible ? recurring.implicitHeight : 0) + 22
            radius: 12
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200
            Row {
                id: dateRow
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 9
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "calendar-days"
                    size: 15
                    color: MvPalette.gray400
                }
                MvText {
                    objectName: "panelDate"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.panel.summary.dateText
                    color: MvPalette.gray900
                    font.pointSize: 14 * 0.75
                }
            }
            RecurringBadge {
                id: recurring
                capsule: true
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                visible: root.panel.summary.isRecurring
            }
        }
    }

    PointerButtonStyle {
        objectName: "meetingLink"
        visible: root.panel.summary.hasLink
        // Only a web link leaves the program; anything else does nothing.
        onClicked: {
            if (root.panel.summary.linkUrl !== "")
                root.linkOpener.open(root.panel.summary.linkUrl)
        }
        contentItem: Row {
            spacing: 6
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "link-2"
                size: 13
                color: Pelto.blue
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.panel.summary.linkLabel
                color: Pelto.blue
                font.pointSize: 12.5 * 0.75
                font.weight: Font.DemiBold
            }
        }
    }

    Rectangle {
        visible: root.panel.shown !== MeetingDetailsPanelModel.Nothing
        width: parent.width
        height: 1
        color: Qt.rgba(238 / 255, 240 / 255, 243 / 255, 1)
    }

    PanelActionRow {
        objectName: "notesRow"
        visible: root.panel.summary.notesRow.shown
        width: parent.width
        row: root.panel.summary.notesRow
        kind: PanelActionRow.OpenPill
        onPressed: root.panel.openMeetingPage()
    }
    PanelActionRow {
        objectName: "recordRow"
        visible: root.panel.summary.recordRow.shown
        width: parent.width
        row: root.panel.summary.recordRow
        kind: PanelActionRow.Switch
        onPressed: root.meeting ? root.panel.pressRecordSwitch() : root.panel.pressEventRecordSwitch()
    }
    PanelActionRow {
        objectName: "recordLocallyRow"
        visible: root.panel.summary.recordLocallyRow.shown
        width: parent.width
        row: root.panel.summary.recordLocallyRow
        kind: PanelActionRow.StartPill
        onPressed: root.panel.recordLocally()
    }
}
