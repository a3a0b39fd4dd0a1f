pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.LiveMeeting

// The Summary tab while recording: a card saying the summary keeps itself up to date above the
// summary (the kit's view, as the meeting page shows it, with the box of action items), or a
// waiting state until the summary has something to show.
Column {
    id: root

    required property LiveMeetingModel model
    // What scrolls the pane: the summary's next sections are made as it comes near them.
    required property Flickable flickable

    Rectangle {
        objectName: "autoUpdatingBanner"
        visible: root.model.hasSummaryContent
        width: root.width
        height: bannerRow.height + 24
        radius: 12
        color: Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g, MvPalette.blue50.b, 0.65)
        border.width: 1
        border.color: MvPalette.blue100

        Row {
            id: bannerRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 14
                color: MvPalette.blue50

                MvSpinner {
                    size: MvControlSize.miniSpinner
                    objectName: "bannerSpinner"
                    anchors.centerIn: parent
                    visible: root.model.header.generating
                    running: visible
                    color: MvPalette.blue600
                }
                Lucide {
                    objectName: "bannerSparkles"
                    anchors.centerIn: parent
                    visible: !root.model.header.generating
                    name: "sparkles"
                    size: 13
                    color: MvPalette.blue600
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: bannerRow.width - 38
                spacing: 2

                MvText {
                    width: parent.width
                    text: "Auto-updating summary"
                    color: MvPalette.gray900
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                MvText {
                    objectName: "bannerSubtitle"
                    width: parent.width
                    text: root.model.header.aiStatusText + " · Notes refresh as the conversation continues."
                    color: MvPalette.gray500
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
    }
    Item {
        visible: root.model.hasSummaryContent
        width: 1
        height: 16
    }

    Column {
        objectName: "listeningState"
        visible: !root.model.hasSummaryContent
        width: root.width
        topPadding: 70
        bottomPadding: 70
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: MvPalette.blue50

            Lucide {
                objectName: "listeningIcon"
                anchors.centerIn: parent
                name: root.model.header.generating ? "audio-lines" : "sparkles"
                size: 24
                color: MvPalette.blue600
            }
        }
        MvText {
            objectName: "listeningTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.model.header.generating ? "Preparing live summary…" : "Listening for the conversation"
            color: MvPalette.gray900
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        MvSpacedText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 400)
            horizontalAlignment: Text.AlignHCenter
            text: "AI notes and action items appear after the first minute of talking, then stay up to date as the meeting continues."
            color: MvPalette.gray500
            font.pixelSize: 13
            lineSpacing: 3
            wrapMode: Text.Wrap
        }
    }

    // The kit's summary view, as the meeting page shows it; its times show without links: nothing
    // plays while recording. A long summary's sections are made as the screen scrolls toward
    // them, a section's rows too, and its box lists the first action items with a count of the
    // rest (both worked out once by the screen's model).
    SummaryContentView {
        id: body
        objectName: "liveSummaryBody"
        visible: root.model.hasSummaryContent
        width: root.width
        overview: root.model.summaryOverview
        sectionRows: root.model.summarySections
        sectionSource: root.model
        flickable: root.flickable
        showActionItems: true
        actions: root.model.summaryActions
        unlistedActions: root.model.unlistedSummaryActions
    }

    BuildAhead {
        flickable: root.flickable
        target: body.sectionList
        more: root.model.summarySections.count < root.model.summarySections.total
        onReached: root.model.summarySections.showMore()
    }
}
