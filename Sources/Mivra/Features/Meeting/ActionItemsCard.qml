pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Meeting

// The meeting's action items in a tinted card: each can be ticked off here; everything else is
// edited on the Action Items page, which the hint links to.
Rectangle {
    id: root

    required property MeetingSummaryModel model

    implicitHeight: content.implicitHeight + 32
    radius: 8
    color: MvPalette.blue50
    border.width: 1
    border.color: MvPalette.blue100

    Column {
        id: content
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Column {
            width: content.width
            spacing: 4

            MvText {
                text: "ACTION ITEMS"
                color: MvPalette.blue900
                font.pixelSize: 14
                font.weight: Font.DemiBold
                font.letterSpacing: 0.7
            }

            Flow {
                width: content.width
                spacing: 4

                MvText {
                    text: "Check items off here \u2014 edit details on the"
                    color: Qt.rgba(MvPalette.blue900.r, MvPalette.blue900.g, MvPalette.blue900.b, 0.7)
                    font.pixelSize: 12
                }

                PointerButtonStyle {
                    objectName: "actionItemsPageLink"
                    onClicked: root.model.openActionItemsPage()

                    Accessible.role: Accessible.Link
                    Accessible.name: "Action Items page"

                    contentItem: MvText {
                        text: "Action Items page"
                        color: Qt.rgba(MvPalette.blue900.r, MvPalette.blue900.g, MvPalette.blue900.b, 0.7)
                        font.pixelSize: 12
                        font.underline: true
                    }
                }
            }
        }

        Column {
            width: content.width
            spacing: 2

            Repeater {
                model: root.model.actionRows

                delegate: MeetingActionRow {
                    id: row
                    width: content.width
                    onToggleRequested: root.model.toggleItem(row.itemId)
                }
            }
        }
    }
}
