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

            // The hint and the link side by side, centred on each other, the hint wrapping
            // beside the link where the card is narrow; in a card too narrow for a hint of 120
            // beside it, the link goes under the hint.
            Item {
                id: hint
                objectName: "actionItemsHint"
                readonly property bool linkBeside: content.width - link.implicitWidth - 4 >= 120
                width: content.width
                height: hint.linkBeside ? Math.max(hintText.height, link.height)
                                        : hintText.height + 2 + link.height

                MvText {
                    id: hintText
                    objectName: "actionItemsHintText"
                    y: hint.linkBeside ? (hint.height - height) / 2 : 0
                    width: hint.linkBeside ? Math.min(implicitWidth, content.width - link.implicitWidth - 4)
                                           : Math.min(implicitWidth, content.width)
                    text: "Check items off here \u2014 edit details on the"
                    wrapMode: Text.Wrap
                    color: Qt.rgba(MvPalette.blue900.r, MvPalette.blue900.g, MvPalette.blue900.b, 0.7)
                    font.pixelSize: 12
                }

                PointerButtonStyle {
                    id: link
                    objectName: "actionItemsPageLink"
                    x: hint.linkBeside ? hintText.width + 4 : 0
                    y: hint.linkBeside ? (hint.height - height) / 2 : hintText.height + 2
                    // Under the hint, a card narrower than the link wraps it too.
                    width: Math.min(implicitWidth, content.width)
                    onClicked: root.model.openActionItemsPage()

                    Accessible.role: Accessible.Link
                    Accessible.name: "Action Items page"

                    contentItem: MvText {
                        text: "Action Items page"
                        wrapMode: Text.Wrap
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
