import QtQuick
import Mivra.Kit

// One bullet of a summary section: a check box (action bullets) or a coloured dot, then the
// bullet's text, with a kind badge when the section has a single kind.
Item {
    id: root

    // The bullet (the summary's own record) and its kind.
    property var bullet: ({})
    property string kind
    // The section has several kinds: no kind badge on the row.
    property bool several: false
    property bool seekable: false
    property bool toggleable: false
    property bool openable: false
    // The recording's length in seconds (0 while unknown).
    property real durationHint: 0

    readonly property bool isAction: SummaryViewRules.isAction(root.kind)
    readonly property var actionItem: root.bullet && root.bullet.actionItem ? root.bullet.actionItem : null

    signal seekRequested(var seconds)
    signal toggleActionRequested(var item)
    signal openActionRequested(var item)

    // The text part follows the marker 10 apart: a 16-wide check box or a 6-wide dot.
    readonly property real textX: (root.isAction ? 16 : 6) + 10
    // The row stands on the text's first baseline: the check box ends on it (and is drawn 2
    // lower), the dot 3 above it, the badge's text shares it. A marker taller than the text's
    // first line moves the text down.
    readonly property real firstBaseline: Math.max(bulletText.baselineOffset,
                                              root.isAction ? checkbox.height : 0,
                                              kindBadge.visible ? kindBadge.baselineOffset : 0)

    implicitHeight: Math.max(bulletText.y + bulletText.implicitHeight,
                             root.isAction ? root.firstBaseline : 0,
                             kindBadge.visible ? kindBadge.y + kindBadge.height : 0)

    SummaryCheckbox {
        id: checkbox
        objectName: "bulletCheckbox"
        y: root.firstBaseline - checkbox.height
        visible: root.isAction
        isChecked: SummaryViewRules.isChecked(root.actionItem)
        isEnabled: SummaryViewRules.isToggleable(root.actionItem) && root.toggleable
        onClicked: root.toggleActionRequested(root.actionItem)
    }

    Rectangle {
        objectName: "bulletDot"
        visible: !root.isAction
        y: root.firstBaseline - 3 - height
        width: 6
        height: 6
        radius: 3
        color: SummaryViewRules.kindLook(root.kind).dotColor
    }

    SummaryKindBadge {
        id: kindBadge
        objectName: "bulletKindBadge"
        x: root.textX
        y: root.firstBaseline - kindBadge.baselineOffset
        visible: !root.several
        kind: root.kind
    }

    SummaryBulletText {
        id: bulletText
        x: root.textX + (kindBadge.visible ? kindBadge.width + 8 : 0)
        y: root.firstBaseline - bulletText.baselineOffset
        width: root.width - x
        bullet: root.bullet
        showOwner: root.isAction
        seekable: root.seekable
        openable: root.isAction && root.openable
        durationHint: root.durationHint
        onSeekRequested: seconds => root.seekRequested(seconds)
        onOpenActionRequested: item => root.openActionRequested(item)
    }
}
