pragma Singleton
import QtQuick
import Mivra.Kit

// The overlay's colours: always dark, over a translucent surface.
QtObject {
    readonly property color textPrimary: Qt.rgba(1, 1, 1, 0.95)
    readonly property color textSecondary: Qt.rgba(163 / 255, 170 / 255, 182 / 255, 1)
    readonly property color textMuted: Qt.rgba(119 / 255, 126 / 255, 138 / 255, 1)
    readonly property color chipActive: Qt.rgba(1, 1, 1, 0.16)
    readonly property color field: Qt.rgba(1, 1, 1, 0.09)
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.12)
    // The opaque fill of menus and popovers.
    readonly property color menu: "#1F2329"
    // How far a popover's arrow stands out of its box (the popup pads its bottom by it).
    readonly property real popoverArrow: 7
    readonly property color tint: Qt.rgba(0, 0, 0, 0.42)
    // Stands in for the blur material under the tint (see OverlaySurface).
    readonly property color material: Qt.rgba(0.09, 0.10, 0.12, 0.82)
    readonly property color timestamp: MvPalette.blue400
    readonly property color highlight: Qt.rgba(MvPalette.blue500.r, MvPalette.blue500.g,
                                               MvPalette.blue500.b, 0.45)
}
