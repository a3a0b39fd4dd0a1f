pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A whole structured summary: overview lines, one block per section, and optionally a box of all
// action items.
Column {
    id: root

    // The service's summary: {overview: [string], sections: [{heading, timeRange, bullets}]}.
    property var content: ({})
    property bool showActionItems: false
    property bool seekable: false
    // The recording's length in seconds (0 while unknown): times past it are read again.
    property real durationHint: 0

    readonly property list<string> overview: root.content && root.content.overview ? root.content.overview : []
    readonly property var sections: root.content && root.content.sections ? root.content.sections : []
    readonly property var actionBullets: KitLogic.actionBullets(root.content)

    signal seekRequested(var seconds)

    spacing: 24

    SummaryOverview {
        width: root.width
        visible: root.overview.length > 0
        lines: root.overview
    }

    Repeater {
        model: root.sections.map(section => ({
                    section: section,
                    seekable: root.seekable,
                    durationHint: root.durationHint
                }))
        onItemAdded: (index, item) => item.seekRequested.connect(root.seekRequested)

        delegate: SummarySectionView {
            required property var modelData

            width: parent ? parent.width : 0
            section: modelData.section
            seekable: modelData.seekable
            durationHint: modelData.durationHint
        }
    }

    ActionItemsBox {
        objectName: "summaryActionItems"
        width: root.width
        visible: root.showActionItems && root.actionBullets.length > 0
        actions: root.actionBullets
        seekable: root.seekable
        durationHint: root.durationHint
        onSeekRequested: seconds => root.seekRequested(seconds)
    }
}
