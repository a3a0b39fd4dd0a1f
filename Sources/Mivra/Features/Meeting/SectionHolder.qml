pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The place of one summary section: empty, about as tall as the section will be, until the
// summary tab builds it (`built`); then the section's view, for good.
Item {
    id: root

    property var section: ({})
    property real durationHint: 0
    // An action item's toggle runs: the bullets' boxes rest meanwhile.
    property bool actionsHeld: false
    property bool built: false
    // The section's view once built.
    property Item view: null

    signal seekRequested(var seconds)
    signal toggleActionRequested(var item)
    signal openActionRequested(var item)

    objectName: "summarySectionHolder"
    // Unbuilt: a heading line and a line or so per bullet keep the scroll length near the real
    // one.
    height: root.view ? root.view.height
                      : 40 + 36 * (root.section && root.section.bullets ? root.section.bullets.length : 0)

    // A Repeater of none or one, not a Loader: this file's components are bound to it, and Qt 6.4
    // refuses to make a bound component through a Loader.
    Repeater {
        id: content
        model: root.built ? 1 : 0
        onItemAdded: (index, item) => root.view = item
        onItemRemoved: root.view = null

        delegate: SummarySectionView {
            width: root.width
            section: root.section
            seekable: true
            actionsToggleable: !root.actionsHeld
            actionsOpenable: true
            durationHint: root.durationHint
            onSeekRequested: seconds => root.seekRequested(seconds)
            onToggleActionRequested: item => root.toggleActionRequested(item)
            onOpenActionRequested: item => root.openActionRequested(item)
        }
    }
}
