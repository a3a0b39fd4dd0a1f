pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews

// An answer's pieces: headings, paragraphs and list items as rich text built from escaped service
// text, whose only links are citations, times and web addresses. A click on a link is reported;
// the owner decides what it does.
//
// A long answer is built over the next frames, a few rows at a time: each turn builds rows until
// it has taken a few milliseconds, so the window keeps answering while the rest is laid out. A
// row exists only once built; rows already there stay as they are.
Column {
    id: root

    // The answer's rows (a list with the roles item, heading, html, ordered, marker, gap).
    property AskAnswerBlocks blocks: null
    readonly property int firstRows: 3
    readonly property int turnMs: 6
    // The rows repeated: the answer's once it builds them stepwise.
    property AskAnswerBlocks shown: null

    signal linkActivated(string link)

    function attach() {
        if (root.blocks)
            root.blocks.buildStepwise(root.firstRows)
        root.shown = root.blocks
    }
    onBlocksChanged: root.attach()
    Component.onCompleted: root.attach()

    // A turn a frame: each frame takes on only the rows built since the last.
    Timer {
        interval: 16
        repeat: true
        running: root.shown !== null && root.shown.unbuiltRows > 0
        onTriggered: {
            const started = Date.now()
            while (root.shown && root.shown.buildMore(1) && Date.now() - started < root.turnMs) {
            }
        }
    }

    Repeater {
        model: root.shown
        delegate: Item {
            id: row
            required property bool item
            required property bool heading
            required property string html
            required property bool ordered
            required property string marker
            required property int gap

            width: root.width
            height: row.gap + (row.item ? itemRow.height : text.height)

            // Read-only text views: a reader selects and copies any part of the answer.
            AnswerTextEdit {
                id: text
                visible: !row.item
                y: row.gap
                width: parent.width
                font.pixelSize: row.heading ? 15 : 14
                html: row.item ? "" : row.html
                onLinkActivated: link => root.linkActivated(link)
            }
            Row {
                id: itemRow
                visible: row.item
                x: 6
                y: row.gap
                spacing: 8
                Text {
                    width: row.ordered ? 18 : 10
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 14
                    color: MvPalette.gray500
                    textFormat: Text.PlainText
                    text: row.marker
                }
                AnswerTextEdit {
                    width: root.width - 6 - (row.ordered ? 26 : 18)
                    font.pixelSize: 14
                    html: row.item ? row.html : ""
                    onLinkActivated: link => root.linkActivated(link)
                }
            }
        }
    }
}
