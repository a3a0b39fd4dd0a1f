pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// One summary section: its heading with the time range, then its bullets grouped by kind.
Column {
    id: root

    property var section: ({})
    property bool seekable: false
    // Check boxes of action items are clickable only when the host handles toggling.
    property bool actionsToggleable: false
    property bool actionsOpenable: false
    // The recording's length in seconds (0 while unknown): times past it are read again.
    property real durationHint: 0
    // What scrolls the section, when the host has one: its rows are made as it comes near them.
    property Flickable flickable: null

    readonly property var groups: KitLogic.groupBullets(root.section ? root.section.bullets : [])

    signal seekRequested(var seconds)
    signal toggleActionRequested(var item)
    signal openActionRequested(var item)

    spacing: 12

    MvSpacedText {
        objectName: "sectionHeading"
        width: root.width
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        html: KitLogic.headingHtml(root.section, root.durationHint, root.seekable)
        color: MvPalette.blue700
        linkColor: MvPalette.blue700
        font.pixelSize: 16
        font.weight: Font.Medium
        font.letterSpacing: -0.4
        lineSpacing: 5
        onLinkActivated: link => SummaryLinks.activate(link, root.seekable, root.seekRequested)
    }

    Column {
        x: 20
        width: root.width - 20
        spacing: 16

        Repeater {
            model: root.groups
            onItemAdded: (index, item) => {
                item.seekRequested.connect(root.seekRequested);
                item.toggleActionRequested.connect(root.toggleActionRequested);
                item.openActionRequested.connect(root.openActionRequested);
            }

            delegate: SummaryGroupBlock {
                required property var modelData

                width: parent ? parent.width : 0
                kind: modelData.kind
                bullets: modelData.bullets
                several: root.groups.length > 1
                seekable: root.seekable
                toggleable: root.actionsToggleable
                openable: root.actionsOpenable
                durationHint: root.durationHint
                flickable: root.flickable
            }
        }
    }
}
