pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Meeting

// The meeting's action items in a tinted card: each can be ticked off here; everything else is
// edited on the Action Items page, which the hint links to.
Rectangle {
    id: root

    required property MeetingSummaryModel model
    // The view the card scrolls in: its rows are made as it is scrolled toward them. Without
    // one, every row is made, a stretch a frame.
    property Flickable viewport: null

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

            // The hint and the link side by side, 4 apart and centred on each other. Short of
            // room the shorter of the two is offered half the row first and the other takes what
            // is left, each wrapping inside its share; the link sits 4 past the hint's widest
            // line.
            Item {
                id: hint
                objectName: "actionItemsHint"
                readonly property real room: Math.max(content.width - 4, 0)
                readonly property bool linkFirst: link.implicitWidth <= hintText.implicitWidth
                readonly property real linkWidth: hint.linkFirst ? hint.share(link.implicitWidth, hintText.implicitWidth)
                                                                 : Math.min(link.implicitWidth, hint.room - hint.hintWidth)
                readonly property real hintWidth: hint.linkFirst ? Math.min(hintText.implicitWidth, hint.room - hint.linkWidth)
                                                                 : hint.share(hintText.implicitWidth, link.implicitWidth)
                // The share of the one offered first: its own width, up to half the row or all
                // the other leaves.
                function share(ideal: real, other: real): real {
                    return Math.min(ideal, Math.max(hint.room / 2, hint.room - other))
                }
                width: content.width
                height: Math.max(hintText.height, link.height)

                MvText {
                    id: hintText
                    objectName: "actionItemsHintText"
                    y: (hint.height - height) / 2
                    width: hint.hintWidth
                    text: "Check items off here \u2014 edit details on the"
                    wrapMode: Text.Wrap
                    color: Qt.rgba(MvPalette.blue900.r, MvPalette.blue900.g, MvPalette.blue900.b, 0.7)
                    font.pixelSize: 12
                }

                PointerButtonStyle {
                    id: link
                    objectName: "actionItemsPageLink"
                    x: hintText.contentWidth + 4
                    y: (hint.height - height) / 2
                    width: hint.linkWidth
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
            id: actionRows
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

        BuildAhead {
            flickable: root.viewport
            target: actionRows
            more: root.model.actionRows.more
            onReached: root.model.actionRows.showMore()
        }

        // A meeting with more items than the card lists: the Action Items page has them all.
        UnlistedNote {
            objectName: "unlistedActionItems"
            width: content.width
            count: root.model.actionRows.unlisted
            singular: "action item"
            plural: "action items"
            color: Qt.rgba(MvPalette.blue900.r, MvPalette.blue900.g, MvPalette.blue900.b, 0.7)
            font.pointSize: 12 * 0.75
        }
    }
}
