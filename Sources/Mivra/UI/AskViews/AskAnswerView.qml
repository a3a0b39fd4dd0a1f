pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// An answer's blocks: headings, paragraphs and lists as rich text built from escaped service
// text, whose only links are citations, times and web addresses. A click on a link is reported;
// the owner decides what it does.
Column {
    id: root

    // The answer's blocks (a list with the roles kind, html, items, markers).
    property QtObject blocks: null

    signal linkActivated(string link)

    spacing: 10

    Repeater {
        model: root.blocks
        delegate: Item {
            id: block
            required property string kind
            required property string html
            required property var items
            required property var markers
            required property bool ordered

            width: root.width
            height: block.kind === "list" ? list.height : text.height

            Text {
                id: text
                visible: block.kind !== "list"
                width: parent.width
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                lineHeight: 1.15
                color: Pelto.text
                font.pixelSize: block.kind === "heading" ? 15 : 14
                text: block.kind === "list" ? "" : block.html
                onLinkActivated: link => root.linkActivated(link)
                HoverHandler {
                    cursorShape: text.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                }
            }
            Column {
                id: list
                visible: block.kind === "list"
                x: 6
                width: parent.width - 6
                spacing: 4
                Repeater {
                    model: block.kind === "list" ? block.items : []
                    delegate: Row {
                        id: item
                        required property string modelData
                        required property int index
                        spacing: 8
                        Text {
                            width: block.ordered ? 18 : 10
                            horizontalAlignment: Text.AlignRight
                            font.pixelSize: 14
                            color: MvPalette.gray500
                            text: block.markers[item.index] ?? ""
                        }
                        Text {
                            width: list.width - (block.ordered ? 26 : 18)
                            textFormat: Text.RichText
                            wrapMode: Text.Wrap
                            lineHeight: 1.15
                            color: Pelto.text
                            font.pixelSize: 14
                            text: item.modelData
                            onLinkActivated: link => root.linkActivated(link)
                        }
                    }
                }
            }
        }
    }
}
