import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant's newest line under the pill, one line, at most 320 px; a click opens the
// assistant's tab. It slides down from behind the pill while fading in, and back up while fading
// out (keeping its last line meanwhile); it takes no room while there is nothing to say.
PointerButtonStyle {
    id: bubble

    required property OverlayToolbarModel toolbar
    readonly property bool wanted: bubble.toolbar.bubbleText !== ""
    readonly property string incoming: bubble.toolbar.bubbleText
    // The line shown, kept while the bubble leaves.
    property string line
    // 0 tucked behind the pill and transparent, 1 in place.
    property real shown: 0
    // How far above its place the bubble starts: up to the pill's top edge.
    property real travel: 0
    property bool displayed: true

    onIncomingChanged: if (bubble.incoming !== "") bubble.line = bubble.incoming
    // Only a pill on screen moves; a hidden one just takes the end state.
    onWantedChanged: {
        slide.stop();
        if (!bubble.displayed) {
            bubble.shown = bubble.wanted ? 1 : 0;
            return;
        }
        slide.to = bubble.wanted ? 1 : 0;
        slide.start();
    }
    onDisplayedChanged: if (!bubble.displayed) {
        slide.stop();
        bubble.shown = bubble.wanted ? 1 : 0;
    }
    Component.onCompleted: {
        bubble.line = bubble.incoming;
        bubble.shown = bubble.wanted ? 1 : 0;
    }
    // The default length and curve: none is named for it.
    MotionAnimation {
        id: slide
        target: bubble
        property: "shown"
    }

    objectName: "assistantBubble"
    visible: bubble.shown > 0
    // The capsule, not its corners, takes the tap.
    clicksInShape: true
    focusRadius: height / 2
    // The fade in and out only: a tap target, it does not dim while held.
    opacity: bubble.shown
    transform: Translate { y: -(1 - bubble.shown) * bubble.travel }
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: Math.min(320, bubble.implicitContentWidth + 20)
    onClicked: bubble.toolbar.openAssistantTab()

    contentItem: MvText {
        text: bubble.line
        color: OverlayTheme.textPrimary
        font.pixelSize: 11
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    background: Item {
        OverlaySurface {
            anchors.fill: parent
            radius: height / 2
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.color: OverlayTheme.hairline
            border.width: 1
        }
    }
}
