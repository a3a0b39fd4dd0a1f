import QtQuick
import Mivra.Kit

// A section title of the speaker picker's menu.
MvText {
    leftPadding: 8
    rightPadding: 8
    bottomPadding: 6
    font.pixelSize: 12
    font.weight: Font.Medium
    color: MvPalette.gray400
}
