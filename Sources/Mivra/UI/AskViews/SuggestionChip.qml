import QtQuick
import Mivra.Kit
import Mivra.AskViews

// A question asked with one click: a starter's, a context question's or a follow-up's colours,
// regular (up to three lines) or small (one line). A capsule however many lines it holds; the
// capsule, not its corners, takes the pointer.
PointerButtonStyle {
    id: root

    property int tone: SuggestionTone.Starter
    property bool small: false
    property bool disabled: false
    // The widest the chip may grow before it wraps.
    property real maxWidth: 360

    enabled: !root.disabled
    restOpacity: root.disabled ? 0.5 : 1
    clicksInShape: true
    focusRadius: root.height / 2
    leftPadding: root.small ? 12 : 16
    rightPadding: root.leftPadding
    topPadding: root.small ? 4 : 8
    bottomPadding: root.topPadding
    implicitWidth: Math.min(implicitContentWidth, root.maxWidth - leftPadding - rightPadding)
                   + leftPadding + rightPadding

    AskSuggestionLook {
        id: look
        tone: root.tone
        hovering: root.hovering && !root.disabled
    }

    background: Rectangle {
        radius: height / 2
        color: look.fill
        border.width: look.border.a > 0 ? 1 : 0
        border.color: look.border
    }
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        wrapMode: root.small ? Text.NoWrap : Text.Wrap
        maximumLineCount: root.small ? 1 : 3
        elide: Text.ElideRight
        font.pointSize: (root.small ? 12.5 : 13.5) * 0.75
        font.weight: root.small ? Font.Normal : Font.Medium
        color: look.text
    }
}
