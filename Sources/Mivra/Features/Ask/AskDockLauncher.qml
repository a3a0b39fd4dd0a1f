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
        radius: pill.height / 2
        blur: 15
        offsetY: 10
        strength: 0.1
    }
    // The ring of a highlighted launcher, over the pill: 3 wide, from half a point to three and
    // a half outside its outline (a border lies inside its rectangle).
    Rectangle {
        objectName: "askLauncherRing"
        z: 1
        visible: root.dock.launcherHighlighted
        anchors.fill: pill
        anchors.margins: -3.5
        radius: height / 2
        color: "transparent"
        border.width: 3
        border.color: MvPalette.blue100
    }
    // The whole capsule takes the click and the hover; not its bounding corners.
    PointerButtonStyle {
        id: pill
        objectName: "askLauncherPill"
        x: 2
        y: 2
        leftPadding: 12
        rightPadding: 16
        topPadding: 8
        bottomPadding: 8
        clicksInShape: true
        focusRadius: height / 2
        toolTipText: "Ask mivra (Ctrl+J)"
        onClicked: root.dock.openFromLauncher()

        background: Rectangle {
            radius: height / 2
            color: pill.hovering ? MvPalette.gray50 : "white"
            border.color: root.dock.launcherHighlighted ? MvPalette.blue200
                        : pill.hovering ? MvPalette.gray300 : MvPalette.gray200
        }
        contentItem: Row {
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                radius: 12
                color: MvPalette.blue50
                MvSpinner {
                    size: MvControlSize.miniSpinner
                    anchors.centerIn: parent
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
                // At the icon's top trailing corner, 2 out to the right and 2 up.
                Rectangle {
                    objectName: "askLauncherDot"
                    visible: root.dock.launcherDot
                    x: parent.width - width + 2
                    y: -2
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
                font.pointSize: 13.5 * 0.75
                font.weight: Font.Medium
                color: MvPalette.gray800
            }
        }
        // Made while hovered; a repeater makes items and the tooltip (a popup) rides on one.
        Repeater {
            model: pill.hovering ? 1 : 0
            delegate: Item {
                MvToolTip {
                    parent: pill
                    visible: true
                    text: pill.toolTipText
                }
            }
        }
    }
}
