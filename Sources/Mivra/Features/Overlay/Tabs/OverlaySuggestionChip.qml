import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A question asked with one click in the dark Ask sidebar: a meeting's suggestion (blue) or a
// follow-up (plain), at most two lines on a capsule.
PointerButtonStyle {
    id: chip

    required property string label
    // The meeting's own suggestions; otherwise a follow-up.
    property bool context: false
    property real maxWidth: 240

    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    width: Math.min(implicitContentWidth, chip.maxWidth - 18) + 18
    // The capsule alone takes the click, not its square corners.
    clicksInShape: true
    focusRadius: height / 2
    background: Rectangle {
        radius: height / 2
        color: chip.context ? Qt.rgba(MvPalette.blue600.r, MvPalette.blue600.g,
                                      MvPalette.blue600.b, 0.22)
                            : OverlayTheme.field
    }
    contentItem: MvText {
        text: chip.label
        color: chip.context ? MvPalette.blue400 : OverlayTheme.textPrimary
        font.pixelSize: 11
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
