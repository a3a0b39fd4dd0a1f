import QtQuick
import QtQuick.Templates as T
import Mivra.Kit

// The kit's tooltip: a dark rounded label with a soft shadow, plain text on one line. It stands
// above its control, or with `beside` to its right (centred on it), so in a narrow rail it never
// covers the next row. Give it the control as parent: `MvToolTip { text: ...; visible: ... }`.
// A press on the control puts it away until the pointer leaves and comes back, so it never
// covers what the control opens (a menu, a panel beside it). It goes with its control: hidden,
// destroyed or in a window taken down. A disabled control keeps its tip (it may say why).
T.ToolTip {
    id: root

    property bool beside: false

    x: root.parent ? (root.beside ? root.parent.width + 8 : (root.parent.width - root.implicitWidth) / 2) : 0
    y: root.parent ? (root.beside ? (root.parent.height - root.implicitHeight) / 2 : -root.implicitHeight - 6) : 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    margins: 6
    delay: 500
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    // Its control gone (hidden, destroyed, its window taken down) or pressed, even
    // before the tip came out: the tip goes.
    readonly property ToolTipOwner owner: ToolTipOwner {
        item: root.parent
        onLost: root.close()
        onPressed: root.close()
    }
    // Asked to show (or its delay ended) for a control no longer there: it stays away.
    onVisibleChanged: if (root.visible && !root.owner.present) root.close()

    contentItem: MvText {
        objectName: "toolTipText"
        text: root.text
        color: "white"
        font.pointSize: 11.5 * 0.75
        font.weight: Font.Medium
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 7
            blur: 8
            offsetY: 3
            strength: 0.12
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: Qt.rgba(MvPalette.gray900.r, MvPalette.gray900.g, MvPalette.gray900.b, 0.94)
        }
    }
}
