import QtQuick
import Mivra.Kit
import Mivra.AskViews

// A question asked with one click: a starter's, a context question's or a follow-up's colours,
// regular (up to three lines) or small (one line).
Rectangle {
    id: root

    property string text
    property int tone: SuggestionTone.Starter
    property bool small: false
    property bool disabled: false
    // The widest the chip may grow before it wraps.
    property real maxWidth: 360

    signal clicked()

    readonly property bool hovering: hover.hovered && !root.disabled

    implicitWidth: Math.min(label.implicitWidth, root.maxWidth - 2 * label.x) + 2 * label.x
    implicitHeight: label.height + (root.small ? 8 : 16)
    // A capsule however many lines it holds; the capsule, not its corners, takes the pointer.
    radius: height / 2
    containmentMask: ShapeMask {
        item: root
        radius: root.radius
    }
    opacity: root.disabled ? 0.5 : 1
    color: look.fill
    border.width: look.border.a > 0 ? 1 : 0
    border.color: look.border

    AskSuggestionLook {
        id: look
        tone: root.tone
        hovering: root.hovering
    }

    Text {
        id: label
        x: root.small ? 12 : 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.maxWidth - 2 * x)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: root.small ? Text.NoWrap : Text.Wrap
        maximumLineCount: root.small ? 1 : 3
        elide: Text.ElideRight
        font.pixelSize: root.small ? 12 : 13
        font.weight: root.small ? Font.Normal : Font.Medium
        color: look.text
    }
    HoverHandler {
        id: hover
        cursorShape: root.disabled ? Qt.ArrowCursor : Qt.PointingHandCursor
    }
    TapHandler {
        enabled: !root.disabled
        onTapped: root.clicked()
    }
}
