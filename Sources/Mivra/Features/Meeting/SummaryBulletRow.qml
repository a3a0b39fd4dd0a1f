import QtQuick
import Mivra.Kit

// One bullet of a summary section: a check box (action bullets) or a coloured dot, then the
// bullet's text, with a kind badge when the section has a single kind.
Item {
    id: root

    // {bullet, kind, several, seekable, toggleable, openable, durationHint}
    property var row: ({})

    readonly property bool isAction: root.row.kind === "action"
    readonly property var actionItem: root.row.bullet && root.row.bullet.actionItem ? root.row.bullet.actionItem : null

    signal seekRequested(var seconds)
    signal toggleActionRequested(var item)
    signal openActionRequested(var item)

    implicitHeight: Math.max(bulletText.implicitHeight, 20)

    SummaryCheckbox {
        id: checkbox
        objectName: "bulletCheckbox"
        y: 3
        visible: root.isAction
        isChecked: root.actionItem !== null && root.actionItem.status === "completed"
        isEnabled: root.actionItem !== null && !!root.actionItem.id && root.actionItem.status !== "dismissed"
                   && root.row.toggleable === true
        onClicked: root.toggleActionRequested(root.actionItem)
    }

    Rectangle {
        objectName: "bulletDot"
        visible: !root.isAction
        x: 5
        y: 10
        width: 6
        height: 6
        radius: 3
        color: KitLogic.kindMeta(root.row.kind).dotColor
    }

    SummaryKindBadge {
        id: kindBadge
        objectName: "bulletKindBadge"
        x: 26
        y: 2
        visible: root.row.several !== true
        kind: root.row.kind
    }

    SummaryBulletText {
        id: bulletText
        x: 26 + (kindBadge.visible ? kindBadge.width + 8 : 0)
        width: root.width - x
        bullet: root.row.bullet
        showOwner: root.isAction
        seekable: root.row.seekable === true
        openable: root.isAction && root.row.openable === true
        durationHint: root.row.durationHint
        onSeekRequested: seconds => root.seekRequested(seconds)
        onOpenActionRequested: item => root.openActionRequested(item)
    }
}
