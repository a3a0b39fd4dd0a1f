pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Meeting

// The meeting page's summary tab: in a fixed order, the speaker suggestions banner, the workspace
// and personal topic strips, the assistant findings banner, the recordings, a placeholder while
// the summary is made or missing, the overview, the action items card and the sections. A block
// that is not shown takes no room. What shows is the model's decision.
//
// The banners, the strips and the recordings card are other modules' views: the page puts them
// into the `...Slot` items (each shows only under its own condition and is as tall as what it
// holds; one holding nothing of height takes no room). `summary.recordingsReview` is what the
// recordings card lists.
Column {
    id: root

    required property MeetingSummaryModel summary
    // The scrolling view the tab lies in: sections far below its visible area are built only as
    // they scroll near it. Without one every section is built at once.
    property Flickable viewport: null
    readonly property Item suggestionsBannerSlot: suggestionsBannerSlot
    readonly property Item workspaceTopicsSlot: workspaceTopicsSlot
    readonly property Item personalTopicsSlot: personalTopicsSlot
    readonly property Item findingsBannerSlot: findingsBannerSlot
    readonly property Item recordingsSlot: recordingsSlot

    spacing: 24

    Item {
        id: suggestionsBannerSlot
        objectName: "suggestionsBannerSlot"
        visible: root.summary.hasSpeakerSuggestions
        width: root.width
        height: childrenRect.height
    }

    // Title "Workspace topics", the detail's `topicHits.team`; seeks through `summary.seek`.
    Item {
        id: workspaceTopicsSlot
        objectName: "workspaceTopicsSlot"
        width: root.width
        height: childrenRect.height
    }

    // Title "Your topics", the detail's `topicHits.personal`.
    Item {
        id: personalTopicsSlot
        objectName: "personalTopicsSlot"
        width: root.width
        height: childrenRect.height
    }

    Item {
        id: findingsBannerSlot
        objectName: "findingsBannerSlot"
        visible: root.summary.hasFindings
        width: root.width
        height: childrenRect.height
    }

    Item {
        id: recordingsSlot
        objectName: "recordingsSlot"
        width: root.width
        height: childrenRect.height
    }

    // The placeholders are built only while they show.
    Repeater {
        model: root.summary.showTopPlaceholder ? 1 : 0
        delegate: SummaryPlaceholder {
            objectName: "topPlaceholder"
            width: root.width
            title: root.summary.placeholderTitle
            message: root.summary.placeholderMessage
            busy: root.summary.placeholderBusy
            icon: root.summary.placeholderIcon
        }
    }

    SummaryOverview {
        objectName: "summaryOverview"
        width: root.width
        visible: root.summary.showOverview
        lines: root.summary.overview
    }

    ActionItemsCard {
        objectName: "actionItemsCard"
        width: root.width
        visible: root.summary.showActionItems
        model: root.summary
        viewport: root.viewport
    }

    // The sections are built as they come near the viewport's visible area (a screen above or
    // below it) and stay built; until then each holds a place of about its height. Sections are
    // kept by position, so a new summary reuses the views already built.
    Column {
        id: sectionsColumn
        objectName: "summarySections"
        width: root.width
        visible: root.summary.showSections
        spacing: 24

        // Builds the sections near the visible area; all of them without a viewport.
        function buildNearView() {
            if (!sectionsColumn.visible)
                return;
            const view = root.viewport;
            let top = 0, from = 0, to = 0;
            if (view) {
                top = sectionsColumn.mapToItem(view.contentItem, 0, 0).y;
                from = view.contentY - view.height;
                to = view.contentY + 2 * view.height;
            }
            for (let i = 0; i < sectionViews.count; ++i) {
                const holder = sectionViews.itemAt(i) as SectionHolder;
                if (holder && !holder.built
                        && (!view || (top + holder.y < to && top + holder.y + holder.height > from)))
                    holder.built = true;
            }
        }

        // One place per section, by position: a new summary keeps the places it still has.
        function matchSections() {
            const count = root.summary.sections.length;
            if (places.count > count)
                places.remove(count, places.count - count);
            while (places.count < count)
                places.append({});
        }

        ListModel {
            id: places
        }
        Connections {
            target: root.summary
            function onSummaryChanged() { sectionsColumn.matchSections(); }
        }
        Component.onCompleted: sectionsColumn.matchSections()

        onPositioningComplete: sectionsColumn.buildNearView()
        onVisibleChanged: sectionsColumn.buildNearView()

        Connections {
            target: root.viewport
            function onContentYChanged() { sectionsColumn.buildNearView(); }
            function onHeightChanged() { sectionsColumn.buildNearView(); }
            function onContentHeightChanged() { sectionsColumn.buildNearView(); }
        }

        Repeater {
            id: sectionViews
            model: places

            delegate: SectionHolder {
                required property int index

                width: sectionsColumn.width
                section: root.summary.sections[index]
                durationHint: root.summary.durationHint
                actionsHeld: root.summary.bulletsHeld
                onSeekRequested: seconds => root.summary.seek(seconds)
                onToggleActionRequested: item => root.summary.toggleBullet(item.id || "", item.status || "")
                onOpenActionRequested: item => root.summary.openActionItem(item.id || "")
            }
        }

        Text {
            objectName: "summaryShortenedNote"
            width: root.width
            visible: root.summary.shortened
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: "This summary is too long to show in full: some of its notes are cut short or left out."
            color: MvPalette.gray500
            font.pixelSize: 13
        }
    }

    Repeater {
        model: root.summary.showBottomPlaceholder ? 1 : 0
        delegate: SummaryPlaceholder {
            objectName: "bottomPlaceholder"
            width: root.width
            title: root.summary.placeholderTitle
            message: root.summary.placeholderMessage
            busy: root.summary.placeholderBusy
            icon: root.summary.placeholderIcon
        }
    }
}
