import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant's newest line under the pill, one line, at most 320 px; a click opens the
// assistant's tab. Takes no room while there is nothing to say.
PointerButtonStyle {
    id: bubble

    required property OverlayToolbarModel toolbar

    objectName: "assistantBubble"
    visible: bubble.toolbar.bubbleText !== ""
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: Math.min(320, bubble.implicitContentWidth + 20)
    onClicked: bubble.toolbar.openAssistantTab()

    contentItem: MvText {
        text: bubble.toolbar.bubbleText
        color: OverlayTheme.textPrimary
        font.pixelSize: 11
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(0.07, 0.08, 0.10, 0.88)
        border.color: OverlayTheme.hairline
        border.width: 1
    }
}
