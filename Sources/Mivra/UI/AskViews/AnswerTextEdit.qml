import QtQuick
import Mivra.Kit

// One heading, paragraph or list item of an answer: its rich text (built from escaped service
// text) in a read-only text view, so a reader can select and copy any part of it. A link shows
// the pointing hand and reports itself; elsewhere the text takes the text cursor. Its lines stand
// 3 apart, as the answer's text has.
MvSpacedTextEdit {
    id: root

    // The block's rich text.
    property string html

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    color: Pelto.text
    lineSpacing: 3
    text: root.html

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
