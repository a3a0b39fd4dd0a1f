pragma Singleton
import QtQuick

// The Today page's colour tokens.
QtObject {
    readonly property color background: "#F8F9FF"
    readonly property color card: "#FFFFFF"
    readonly property color panel: "#F7F8FC"
    readonly property color text: "#111827"
    readonly property color secondary: "#4B5563"
    readonly property color muted: "#6B7280"
    readonly property color border: "#E5E7EB"
    readonly property color borderSoft: "#EEF0F7"
    readonly property color warn: "#B45309"
    readonly property color preview: "#475467"
}
