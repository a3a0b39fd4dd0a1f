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

    implicitHeight: Math.max(bulletText.implicitHeight, 20)

    SummaryCheckbox {
        id: checkbox
        objectName: "bulletCheckbox"
        y: 3
        visible: root.isAction
        isChecked: SummaryViewRules.isChecked(root.actionItem)
        isEnabled: SummaryViewRules.isToggleable(root.actionItem) && root.toggleable
        onClicked: root.toggleActionRequested(root.actionItem)
    }

    Rectangle {
        objectName: "bulletDot"
        visible: !root.isAction
        y: 10
        width: 6
        height: 6
        radius: 3
        color: SummaryViewRules.kindLook(root.kind).dotColor
    }

    SummaryKindBadge {
        id: kindBadge
        objectName: "bulletKindBadge"
        x: root.textX
        y: 2
        visible: !root.several
        kind: root.kind
    }

    SummaryBulletText {
        id: bulletText
        x: root.textX + (kindBadge.visible ? kindBadge.width + 8 : 0)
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
