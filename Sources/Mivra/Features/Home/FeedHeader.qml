pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Home

// Above the feed: "MEETINGS" with the number listed, then the date windows and the
// "Processing & failed" switch.
Column {
    id: root

    required property MeetingsViewModel model

    spacing: 14

    Item {
        width: root.width
        height: titleRow.implicitHeight

        Row {
            id: titleRow
            spacing: 8

            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar-days"
                size: 16
                color: MvPalette.gray400
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: "MEETINGS"
                color: MvPalette.gray500
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
        // At the right edge, yet never closer than 8 to the title: in a header too narrow for
        // both, the count elides.
        MvText {
            objectName: "feedCount"
            x: Math.max(titleRow.width + 8, parent.width - implicitWidth)
            width: Math.max(0, Math.min(implicitWidth, parent.width - x))
            anchors.verticalCenter: titleRow.verticalCenter
            elide: Text.ElideRight
            text: root.model.feed.meetingCount + " shown"
            color: MvPalette.gray400
            font.pointSize: 12.5 * 0.75
            font.weight: Font.Medium
        }
    }

    Row {
        spacing: 8

        Repeater {
            model: root.model.dateFilters
            delegate: DateFilterChip {
                required property string modelData
                title: modelData
                isActive: root.model.dateFilter === modelData
                onClicked: root.model.dateFilter = modelData
            }
        }
        Item {
            width: 5
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                x: 2
                width: 1
                height: 16
                color: MvPalette.gray200
            }
        }
        DateFilterChip {
            title: "Processing & failed"
            isActive: root.model.showHiddenStatuses
            onClicked: root.model.showHiddenStatuses = !root.model.showHiddenStatuses
        }
    }
}
