import QtQuick
import Mivra.Kit

// A text field (selectable, or editable) whose lines stand `lineSpacing` apart: each line keeps
// the font's own height and the spacing falls only between lines, never under the last one. The
// bottom padding is the kit's (it takes back the spacing the document puts under the last line):
// set `paddingBelow` for room under the text. `contentHeight` still counts that spacing. A field
// whose owner sets its text and spacing together (Kit::LineSpacing) sets `spacedByOwner`.
TextEdit {
    id: root

    property real lineSpacing: 0
    property real paddingBelow: 0
    property bool spacedByOwner: false

    bottomPadding: root.paddingBelow - root.lineSpacing

    TextLineSpacing {
        document: root.spacedByOwner ? null : root.textDocument
        spacing: root.lineSpacing
    }
}
