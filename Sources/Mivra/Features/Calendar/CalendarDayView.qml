pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// The agenda of the current day: its heading and count, then one row per meeting (copies of one
// meeting on several calendars count once), or "Clear schedule".
Item {
    id: root

    required property CalendarPageModel page

    SoftShadow {
        anchors.fill: parent
        radius: 12
        blur: 18
        offsetY: 8
        strength: 0.03
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "white"
        border.width: 1
        border.color: MvPalette.gray200
        clip: true

        Column {
            id: head
            x: 20
            y: 20
            spacing: 4

            MvText {
                objectName: "agendaTitle"
                text: root.page.agendaTitle
                color: MvPalette.gray900
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            MvText {
                objectName: "agendaCount"
                text: root.page.agendaCount
                color: MvPalette.gray500
                font.pointSize: 12.5 * 0.75
                font.weight: Font.Medium
            }
        }
        Rectangle {
            id: rule
            y: head.y + head.height + 20
            width: parent.width
            height: 1
            color: MvPalette.gray200
        }
        Column {
            anchors.centerIn: empty
            visible: root.page.agenda.count === 0
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: MvPalette.gray50
                Lucide {
                    anchors.centerIn: parent
                    name: "calendar-days"
                    size: 27
                    color: MvPalette.gray400
                }
            }
            MvText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Clear schedule"
                color: MvPalette.gray900
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            MvSpacedText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(360, root.width - 40)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "No synced events for this day. Start a local capture from the sidebar if an ad-hoc meeting comes up."
                lineSpacing: 3
                color: MvPalette.gray500
                font.pointSize: 12.5 * 0.75
            }
        }
        Item {
            id: empty
            anchors.top: rule.bottom
            anchors.bottom: parent.bottom
            width: parent.width
        }
        ListView {
            objectName: "agendaList"
            anchors.top: rule.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            topMargin: 8
            bottomMargin: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.page.agenda
            delegate: Item {
                id: rowItem
                required property calendarEntry entry
                required property int index
                width: ListView.view.width
                height: row.implicitHeight + 1

                CalendarDayEventRow {
                    id: row
                    width: parent.width
                    page: root.page
                    entry: rowItem.entry
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 80
                    width: parent.width - 80
                    height: 1
                    visible: rowItem.index < root.page.agenda.count - 1
                    color: MvPalette.gray100
                }
            }
        }
    }
}
