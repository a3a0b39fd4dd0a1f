import QtQuick
import Mivra.Kit

// One round avatar: the person's picture, or their initials on their colour, in a white ring.
// Sized by its stack (32 by default).
Item {
    id: root

    property string name
    property string initials
    property string pictureUrl
    property color tint: Pelto.blue
    property real ringWidth: 2
    // The ring's stroke centred on the circle's outline, half of it outside the avatar (the face
    // keeps its whole size); off, the ring lies inside the circle.
    property bool ringOutside: false
    property real initialsPixelSize: 13
    // Where the next avatar of a stack starts covering this one (its width: nothing covers it);
    // the initials keep to what shows.
    property real uncovered: root.width

    readonly property bool hasPicture: /^https?:\/\/./.test(root.pictureUrl)

    implicitWidth: 32
    implicitHeight: 32

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.tint

        TextMetrics {
            id: whole
            text: root.initials
            font.pixelSize: root.initialsPixelSize
            font.weight: Font.Bold
        }
        TextMetrics {
            id: first
            text: KitLogic.firstCharacter(root.initials)
            font.pixelSize: root.initialsPixelSize
            font.weight: Font.Bold
        }
        MvText {
            id: initialsText
            readonly property initialsFit fit: KitLogic.fitInitials(whole.advanceWidth, first.advanceWidth,
                                                            root.width, root.uncovered,
                                                            root.ringWidth)
            objectName: "initials"
            x: initialsText.fit.centerX - initialsText.implicitWidth / 2
            anchors.verticalCenter: parent.verticalCenter
            visible: !picture.hasImage
            text: initialsText.fit.firstOnly ? first.text : root.initials
            color: "white"
            font.pixelSize: Math.max(1, root.initialsPixelSize * initialsText.fit.scale)
            font.weight: Font.Bold
        }
    }
    CachedImage {
        id: picture
        anchors.fill: parent
        visible: root.hasPicture && picture.hasImage
        url: root.hasPicture ? root.pictureUrl : ""
        crop: true
        radius: width / 2
    }
    Rectangle {
        objectName: "avatarRing"
        anchors.fill: parent
        anchors.margins: root.ringOutside ? -root.ringWidth / 2 : 0
        radius: width / 2
        color: "transparent"
        border.width: root.ringWidth
        border.color: "white"
    }
}
