import QtQuick
import Mivra.Kit

// A section title of the pre-search body ("Actions", "Recent").
MvText {
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 4
    font.pixelSize: 13
    font.weight: Font.Medium
    color: MvPalette.gray500
}
