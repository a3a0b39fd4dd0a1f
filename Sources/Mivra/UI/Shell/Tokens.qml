pragma Singleton
import QtQuick

// The chrome colours the shell draws with, and the few named palette shades it uses.
QtObject {
    readonly property color blue: "#2563EB"
    readonly property color blueSoft: "#EEF2FF"
    readonly property color chrome: "#F5F6FD"
    readonly property color canvas: "#FCFCFD"
    readonly property color text: "#111827"
    readonly property color secondary: "#4B5563"
    readonly property color muted: "#6B7280"
    readonly property color border: "#E5E7EB"
    readonly property color borderLight: "#EEF0F7"
    readonly property color hover: "#EEF0F7"
    readonly property color red: "#E5484D"

    readonly property color gray500: "#6B7280"
    readonly property color gray600: "#4B5563"
    readonly property color gray700: "#374151"
    readonly property color gray800: "#1F2937"
    readonly property color blue600: "#2563EB"
    readonly property color amber500: "#F59E0B"

    // Drop-down panels and the profile menu.
    readonly property color panel: "#F7F8FC"
}
