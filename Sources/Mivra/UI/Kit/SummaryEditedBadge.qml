import QtQuick
import Mivra.Kit

// The gray "EDITED" capsule of an action item changed by hand; hovering it shows the text the
// bullet had before.
Rectangle {
    id: root

    property string originalText
    readonly property bool hovering: hover.hovered

    implicitWidth: label.implicitWidth + 12
    implicitHeight: 20
    width: implicitWidth
    height: 20
    radius: 6
    color: MvPalette.gray50
    border.width: 1
    border.color: MvPalette.gray200
    z: 10

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: "EDITED"
        color: MvPalette.gray500
        font.pixelSize: 10
        font.weight: Font.Medium
        font.letterSpacing: 0.5
    }

    HoverHandler {
        id: hover
    }

    Rectangle {
        id: bubble
        objectName: "originalBubble"
        visible: root.hovering && root.originalText !== ""
        y: -34
        width: Math.min(bubbleText.implicitWidth + 16, 320)
        height: bubbleText.height + 8
        radius: 4
        color: MvPalette.gray900

        SoftShadow {
            anchors.fill: parent
            z: -1
            radius: 4
            blur: 4
            offsetY: 2
            strength: 0.15
        }

        Text {
            id: bubbleText
            textFormat: Text.PlainText
            x: 8
            y: 4
            width: bubble.width - 16
            text: "Original: " + root.originalText
            color: "white"
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }
    }
}
