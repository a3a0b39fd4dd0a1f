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

    // The width the rows take unwrapped: a short answer is no wider than its text, so what
    // stands beside it (the streaming cursor) follows the text's end.
    property real naturalWidth: 0

    signal linkActivated(string link)

    function measure() {
        let widest = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.natural)
        }
        root.naturalWidth = widest
    }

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
        id: rows
        model: root.shown
        onItemAdded: root.measure()
        onItemRemoved: root.measure()
        delegate: Item {
            id: row
            required property bool item
            required property bool heading
            required property string html
            required property bool ordered
            required property string marker
            required property int gap

            readonly property real natural: row.item ? itemRow.x + marker.width + itemRow.spacing
                                                       + itemText.implicitWidth
                                                     : text.implicitWidth
            width: root.width
            height: row.gap + (row.item ? itemRow.height : text.height)
            onNaturalChanged: root.measure()

            // Read-only text views: a reader selects and copies any part of the answer.
            AnswerTextEdit {
                id: text
                visible: !row.item
                y: row.gap
                width: parent.width
                font.pointSize: (row.heading ? 15 : 14.5) * 0.75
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
                    id: marker
                    width: row.ordered ? 18 : 10
                    horizontalAlignment: Text.AlignRight
                    font.pointSize: 14.5 * 0.75
                    color: MvPalette.gray500
                    textFormat: Text.PlainText
                    text: row.marker
                }
                AnswerTextEdit {
                    id: itemText
                    width: root.width - 6 - (row.ordered ? 26 : 18)
                    font.pointSize: 14.5 * 0.75
                    html: row.item ? row.html : ""
                    onLinkActivated: link => root.linkActivated(link)
                }
            }
        }
    }
}
