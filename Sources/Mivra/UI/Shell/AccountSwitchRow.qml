import QtQuick
import Mivra.Kit

// One stored account on the profile menu's accounts page. A locked row is disabled (it ignores
// clicks) but keeps its look.
PointerButtonStyle {
    id: root

    required property string userId
    required property string email
    required property string name
    required property string picture
    required property bool needsLogin
    required property bool active
    property bool locked: false
    focusRadius: 8
    enabled: !root.locked
    // Its name for assistive tools (the face also shows the avatar's initials).
    text: root.name !== "" ? root.name : root.email

    implicitHeight: Math.max(28, texts.implicitHeight) + 16
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.hovering ? Pelto.hover : "transparent"
    }
    CircleAvatar {
        id: avatar
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        size: 28
        pictureUrl: root.picture
        initials: KitLogic.initialsFor(root.name, "", root.email)
    }
    // The row's spacing on both sides of the flexible space (no least width) before the check.
    MvFlexibleSpace { id: checkSpace; spacing: 11; minimum: 0 }
    Column {
        id: texts
        anchors.left: avatar.right
        anchors.leftMargin: 11
        anchors.right: check.left
        anchors.rightMargin: checkSpace.gap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        MvText {
            objectName: "accountTitle"
            width: parent.width
            text: root.name !== "" ? root.name : root.email
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pointSize: 13.5 * 0.75
            font.weight: Font.Medium
            color: root.needsLogin ? Pelto.muted : Pelto.text
        }
        MvText {
            objectName: "accountSubtitle"
            width: parent.width
            text: root.needsLogin ? "Sign in again" : root.email
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 11
            color: Pelto.muted
        }
    }
    Item {
        id: check
        objectName: "checkFrame"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 15
        Lucide {
            objectName: "checkMark"
            anchors.centerIn: parent
            name: "check"
            size: 15
            color: Pelto.blue
            opacity: root.active ? 1 : 0
        }
    }
}
