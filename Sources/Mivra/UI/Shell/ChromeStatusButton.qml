import QtQuick
import Mivra.Shell
import QtQuick.Controls

// Opens the meeting status page.
Item {
    id: root

    required property var app

    readonly property bool pageCurrent: !root.app.inSubpage && root.app.selection === "status"
    readonly property bool hovering: hover.hovered

    implicitWidth: 30
    implicitHeight: 30

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.pageCurrent || root.hovering ? Tokens.hover : "white"
        border.width: 1
        border.color: root.pageCurrent ? Qt.rgba(Tokens.blue.r, Tokens.blue.g, Tokens.blue.b, 0.3)
                                       : Tokens.border
    }
    ShellIcon {
        anchors.centerIn: parent
        name: "activity"
        size: 17
        color: root.pageCurrent ? Tokens.blue : root.hovering ? Tokens.text : Tokens.secondary
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.app.select("status")
    }
    ToolTip.visible: root.hovering
    ToolTip.text: "Meeting status"
    ToolTip.delay: 600
    Accessible.name: "Meeting status"
    Accessible.role: Accessible.Button
}
