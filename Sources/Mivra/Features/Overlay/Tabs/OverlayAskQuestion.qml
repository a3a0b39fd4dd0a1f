import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A question as asked, over its answer or while it is answered: 11.5 medium, 2 between lines.
MvSpacedText {
    color: OverlayTheme.textSecondary
    font.pointSize: 11.5 * 0.75
    font.weight: Font.Medium
    wrapMode: Text.Wrap
    lineSpacing: 2
}
