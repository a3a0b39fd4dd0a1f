import QtQuick
import Mivra.Kit

// A toolbar button (the meeting page's toolbar draws all its labelled buttons with it) that opens
// a dropdown or acts at once: a leading icon, its text, an optional amber dot and an optional
// chevron, on a white rounded bordered plate 36 high. Disabled, it is drawn faded (half opacity
// unless the host says otherwise).
PointerButtonStyle {
    id: root

    property string iconName
    property string label
    property bool showDot: false
    property bool showChevron: true
    property string toolTip
    // The label's widest (negative: as wide as it is); a longer label is elided, and at 0 the
    // button shows its icons only, its label becoming its tooltip.
    property real labelMaximumWidth: -1
    readonly property bool labelShown: root.label !== "" && root.labelMaximumWidth !== 0
    readonly property bool labelTruncated: root.labelMaximumWidth >= 0
                                           && labelText.implicitWidth > root.labelMaximumWidth
    // The label's whole width, and what the button takes besides its label and the gap before
    // it (a row that shares out room among labels reads these, not the button's width, which
    // follows the share).
    readonly property real labelNaturalWidth: root.label.length === 0 ? 0 : Math.ceil(labelText.implicitWidth)
    readonly property real chromeWidth: root.leftPadding + root.rightPadding + 15
                                        + (root.showDot ? 8 + 6 : 0)
                                        + (root.showChevron ? 8 + 13 : 0)

    // Whether it is drawn faded, and how far: by default while disabled, at half opacity. A host
    // may keep a button that is only briefly disabled fully drawn.
    property bool dimmed: !root.enabled
    property real dimmedOpacity: 0.5

    height: 36
    implicitHeight: 36
    leftPadding: 16
    rightPadding: 16
    restOpacity: root.dimmed ? root.dimmedOpacity : 1

    contentItem: Row {
        spacing: 8

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 15
            color: MvPalette.blue600
        }
        MvText {
            objectName: "buttonLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.labelShown
            width: root.labelMaximumWidth < 0 ? implicitWidth
                                              : Math.min(implicitWidth, root.labelMaximumWidth)
            elide: Text.ElideRight
            text: root.label
            color: MvPalette.gray700
            font.pointSize: 13.5 * 0.75
        }
        Rectangle {
            objectName: "unpinnedDot"
            visible: root.showDot
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: MvPalette.amber500
        }
        Lucide {
            visible: root.showChevron
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 13
            color: MvPalette.gray400
        }
    }

    // The label laid out whole, unseen: its width is the label's natural width.
    MvText {
        id: labelText
        visible: false
        text: root.label
        font.pointSize: 13.5 * 0.75
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 6
            blur: 1
            offsetY: 1
            strength: 0.04
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200
        }
    }

    MvToolTip {
        text: root.toolTip !== "" ? root.toolTip : (root.labelShown ? "" : root.label)
        visible: text !== "" && root.hovered
    }
}
