pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Models

// A whole structured summary: overview lines, one block per section, and optionally a box of
// action items with a count of those it leaves out.
Column {
    id: root

    // The service's summary: {overview: [string], sections: [{heading, timeRange, bullets}]}.
    property var content: ({})
    // Its overview lines (the content's unless given).
    property list<string> overview: root.content && root.content.overview ? root.content.overview : []
    // The sections as rows ({position, revision}), each read with `sectionSource`'s
    // `summarySection(position, revision)`, in place of the content's: a model that hands them
    // out a stretch at a time (with `flickable`, a section's rows are made as the view comes near
    // them too).
    property TypedListModel sectionRows: null
    property var sectionSource: null
    property Flickable flickable: null
    property bool showActionItems: false
    // The action bullets the box lists (all of the content's unless given) and how many more
    // there are.
    property var actions: KitLogic.actionBullets(root.content)
    property int unlistedActions: 0
    property bool seekable: false
    // The recording's length in seconds (0 while unknown): times past it are read again.
    property real durationHint: 0

    // What holds the sections made so far.
    readonly property Item sectionList: sectionList

    signal seekRequested(var seconds)

    spacing: 24

    SummaryOverview {
        width: root.width
        visible: root.overview.length > 0
        lines: root.overview
    }

    Column {
        id: sectionList
        objectName: "summarySections"
        width: root.width
        spacing: root.spacing
        visible: root.sectionRows ? root.sectionRows.count > 0 : contentSections.count > 0

        Repeater {
            id: contentSections
            model: root.sectionRows || !root.content || !root.content.sections
                   ? null : root.content.sections.map(section => ({
                        section: section,
                        seekable: root.seekable,
                        durationHint: root.durationHint
                    }))
            onItemAdded: (index, item) => item.seekRequested.connect(root.seekRequested)

            delegate: SummarySectionView {
                required property var modelData

                width: sectionList.width
                section: modelData.section
                seekable: modelData.seekable
                durationHint: modelData.durationHint
                flickable: root.flickable
            }
        }
        Repeater {
            model: root.sectionRows
            onItemAdded: (index, item) => item.seekRequested.connect(root.seekRequested)

            delegate: SummarySectionView {
                required property int position
                required property int revision

                width: sectionList.width
                section: root.sectionSource ? root.sectionSource.summarySection(position, revision) : ({})
                seekable: root.seekable
                durationHint: root.durationHint
                flickable: root.flickable
            }
        }
    }

    Column {
        width: root.width
        spacing: 8
        visible: root.showActionItems && root.actions.length > 0

        ActionItemsBox {
            objectName: "summaryActionItems"
            width: root.width
            actions: root.actions
            seekable: root.seekable
            durationHint: root.durationHint
            onSeekRequested: seconds => root.seekRequested(seconds)
        }
        UnlistedNote {
            objectName: "unlistedActionItems"
            width: root.width
            count: root.unlistedActions
            singular: "action item"
            plural: "action items"
        }
    }
}
