pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Shell

// The look both sidebar rows share: icon and title on a white tile when active or hovered; icon
// only, centred, with the title as tooltip when collapsed. The rounded tile, not its corners,
// takes the click.
PointerButtonStyle {
    id: root

    required property string iconName
    required property string title
    required property bool collapsed
    // 0 expanded, 1 collapsed, eased between by the sidebar: the row grows to the rail's height,
    // the icon slides from its place to the rail's centre and the title fades with it.
    required property real fold
    required property bool isActive
    property color iconColor: root.isActive ? MvPalette.blue600
                              : root.hovering ? MvPalette.gray600 : MvPalette.gray500
    property string helpText: root.title
    // A count: a pill at the end of the expanded row, a capped bubble on the collapsed icon.
    property int badge: 0

    implicitHeight: 36 + 4 * root.fold
    height: implicitHeight
    focusRadius: 10
    clicksInShape: true
    text: root.title
    // Collapsed, the tooltip names the row.
    toolTipText: root.collapsed ? root.helpText : ""

    // A faint soft shadow under the active tile.
    SoftShadow {
        visible: root.isActive
        anchors.fill: tile
        radius: tile.radius
        blur: 2
        offsetY: 1
        strength: 0.04
    }
    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 10
        color: root.isActive || root.hovering ? "white" : "transparent"
        border.width: root.isActive ? 1 : 0
        border.color: "#E5E7EB"
    }

    Item {
        id: iconFrame
        objectName: "rowIcon"
        width: 20
        height: 20
        x: 12 + ((root.width - width) / 2 - 12) * root.fold
        anchors.verticalCenter: parent.verticalCenter
        Lucide {
            anchors.centerIn: parent
            name: root.iconName
            size: 17
            color: root.iconColor
        }
        // The count's bubble and pill are made while they show; each fades with the fold.
        Repeater {
            model: root.badge > 0 && root.fold > 0 ? 1 : 0
            delegate: Rectangle {
                objectName: "countBubble"
                opacity: root.fold
                x: iconFrame.width - width + 8
                y: -6
                width: Math.max(14, bubbleText.implicitWidth + 6)
                height: Math.max(14, bubbleText.implicitHeight)
                radius: height / 2
                color: Pelto.blue
                MvText {
                    id: bubbleText
                    anchors.centerIn: parent
                    text: ShellLogic.collapsedBadgeText(root.badge)
                    font.pixelSize: 9
                    font.bold: true
                    color: "white"
                }
            }
        }
    }
    // Between the title and the count pill: a flexible space of at least 4, 10 from each.
    MvFlexibleSpace { id: titleSpace; spacing: 10; minimum: 4 }
    MvText {
        objectName: "rowTitle"
        // Fades with the fold.
        opacity: 1 - root.fold
        visible: opacity > 0
        anchors.left: iconFrame.right
        anchors.leftMargin: 10
        anchors.right: pill.shown ? pill.left : parent.right
        anchors.rightMargin: pill.shown ? titleSpace.gap : 4
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pointSize: 13.5 * 0.75
        font.weight: root.isActive ? Font.DemiBold : Font.Medium
        color: root.isActive || root.hovering ? MvPalette.gray800 : MvPalette.gray600
    }
    Item {
        id: pill
        readonly property bool shown: !root.collapsed && root.badge >= 1
        visible: root.badge >= 1 && root.fold < 1
        opacity: 1 - root.fold
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
        Repeater {
            model: pill.visible ? 1 : 0
            delegate: Rectangle {
                objectName: "countPill"
                width: pillText.implicitWidth + 14
                height: pillText.implicitHeight + 4
                radius: height / 2
                color: Pelto.blueSoft
                MvText {
                    id: pillText
                    anchors.centerIn: parent
                    text: root.badge
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Pelto.blue
                }
            }
        }
    }

    // Made while it may show; a repeater makes items and the tooltip (a popup) rides on one.
    Repeater {
        model: root.collapsed && root.hovering && root.helpText.length > 0 ? 1 : 0
        delegate: Item {
            MvToolTip {
                parent: root
                beside: true
                visible: true
                text: root.helpText
                delay: 500
            }
        }
    }
}
