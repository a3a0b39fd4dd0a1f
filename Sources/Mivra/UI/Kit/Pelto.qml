pragma Singleton
import QtQuick

// The fixed colours of the interface (same values as Look::Pelto in C++).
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
    readonly property color dark: "#1A1D26"
    readonly property color red: "#E5484D"
    readonly property color redSoft: "#FEF0F0"
    readonly property color green: "#2E9E62"
    readonly property color amber: "#E0980F"
    readonly property color canvasStart: "#F8F9FF"
    readonly property color indigo: "#4338CA"
    // Secondary and muted text on the dark recording overlay.
    readonly property color overlaySecondary: "#A3AAB6"
    readonly property color overlayMuted: "#777E8A"
}
