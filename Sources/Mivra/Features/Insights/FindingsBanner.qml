pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.Insights

// "YOUR PINS": the assistant's open findings for the meeting, each dismissable, a reminder that
// is (or may be) actionable with "Add action item", which opens a small sheet to write the action
// item. Every change goes through the meeting's detail; the banner takes no room while there are
// no findings. A failure shows on the page's error line (the detail's `actionError`).
Rectangle {
    id: root

    objectName: "findingsBanner"

    property MeetingDetailModel detail: null
    readonly property FindingsBannerModel banner: bannerModel

    visible: bannerModel.hasFindings
    implicitHeight: visible ? column.implicitHeight + 32 : 0
    radius: 8
    color: MvPalette.blue50
    border.width: 1
    border.color: MvPalette.blue100

    FindingsBannerModel {
        id: bannerModel
        detail: root.detail
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        Row {
            spacing: 7

            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "bookmark"
                size: 14
                color: MvPalette.blue600
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: "YOUR PINS"
                color: MvPalette.blue900
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
            }
        }

        Column {
            width: parent.width
            spacing: 8

            Repeater {
                model: bannerModel.rows

                FindingRow {
                    width: column.width
                    onAddActionItem: findingId => bannerModel.addActionItem(findingId)
                    onDismiss: findingId => bannerModel.dismiss(findingId)
                }
            }
        }
    }

    ConvertFindingSheet {
        banner: bannerModel
    }
}
