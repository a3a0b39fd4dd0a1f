import QtQuick
import Mivra.Kit

// One heading, paragraph or list item of an answer: its rich text (built from escaped service
// text) in a read-only text view, so a reader can select and copy any part of it. A link shows
// the pointing hand and reports itself; elsewhere the text takes the text cursor.
TextEdit {
    id: root

    // The block's rich text.
    property string html

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    color: Pelto.text
    // 3 px between the lines, as the answer's text has (a text view has no line height).
    text: root.html.length > 0
        ? "<div style=\"line-height:3px;-qt-line-height-type:line-distance\">" + root.html + "</div>"
        : ""

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
