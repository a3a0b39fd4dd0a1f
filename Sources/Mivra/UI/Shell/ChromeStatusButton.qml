import QtQuick
import Mivra.Kit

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
        color: root.pageCurrent || root.hovering ? Pelto.hover : "white"
        border.width: 1
        border.color: root.pageCurrent ? Qt.rgba(Pelto.blue.r, Pelto.blue.g, Pelto.blue.b, 0.3)
                                       : Pelto.border
    }
    Lucide {
        anchors.centerIn: parent
        name: "activity"
        size: 17
        color: root.pageCurrent ? Pelto.blue : root.hovering ? Pelto.text : Pelto.secondary
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.app.select("status")
    }
    MvToolTip {
        visible: root.hovering
        text: "Meeting status"
        delay: 600
    }
    Accessible.name: "Meeting status"
    Accessible.role: Accessible.Button
}
