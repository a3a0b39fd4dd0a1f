pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Ask

// The floating pill that opens Ask while the dock is closed: what Ask would do next (a meeting
// just ready, the chat's meeting, an answer on its way) and a dot for news.
Item {
    id: root

    required property AskDockModel dock

    implicitWidth: pill.width + 4
    implicitHeight: pill.height + 4
    width: implicitWidth
    height: implicitHeight

    SoftShadow {
        anchors.fill: pill
        radius: pill.radius
        blur: 15
        offsetY: 10
        strength: 0.1
    }
    // The ring of a highlighted launcher.
    Rectangle {
        visible: root.dock.launcherHighlighted
        anchors.fill: pill
        anchors.margins: -2
        radius: height / 2
        color: "transparent"
        border.width: 3
        border.color: MvPalette.blue100
    }
    Rectangle {
        id: pill
        objectName: "askLauncherPill"
        x: 2
        y: 2
        width: row.implicitWidth + 28
        height: row.implicitHeight + 16
        radius: height / 2
        color: hover.hovered ? MvPalette.gray50 : "white"
        border.color: root.dock.launcherHighlighted ? MvPalette.blue200
                    : hover.hovered ? MvPalette.gray300 : MvPalette.gray200

        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                width: 24
                height: 24
                radius: 12
                color: MvPalette.blue50
                MvSpinner {
                    anchors.centerIn: parent
                    size: 14
                    visible: root.dock.chat.pending
                    running: visible
                }
                Lucide {
                    anchors.centerIn: parent
                    visible: !root.dock.chat.pending
                    name: "sparkles"
                    size: 14
                    color: MvPalette.blue600
                }
                Rectangle {
                    visible: root.dock.launcherDot
                    x: parent.width - 8 + 2
                    y: -2 - 2
                    width: 10
                    height: 10
                    radius: 5
                    color: MvPalette.blue600
                    border.width: 2
                    border.color: "white"
                }
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.dock.launcherLabel
                font.pixelSize: 13
                font.weight: Font.Medium
                color: MvPalette.gray800
            }
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: root.dock.openFromLauncher()
        }
        // Made while hovered; a repeater makes items and the tooltip (a popup) rides on one.
        Repeater {
            model: hover.hovered ? 1 : 0
            delegate: Item {
                MvToolTip {
                    parent: pill
                    visible: true
                    text: "Ask mivra (Ctrl+J)"
                }
            }
        }
    }
}
