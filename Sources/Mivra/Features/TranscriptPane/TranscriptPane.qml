pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.Contracts
import Mivra.TranscriptPane

// The meeting page's transcript pane: the Transcript and Highlights tabs, the edit toggle, the
// search field with its speaker chips, and the speaker blocks (built only near the visible area),
// which follow playback, jump and flash on request; while editing, the segment editor takes the
// blocks' place (showing the blocks the search keeps) and its speaker chips open the speaker
// picker over the pane. An edit the service refused shows under the header with "Retry" and
// "Discard" until one of them is chosen; a failed reread of the transcript shown says so there
// too, until a later one succeeds. The state is `paneModel`'s; the page keeps the tab and
// places the track-phrase popover.
Item {
    id: root

    required property MeetingDetailModel detail
    property RecordingPlayer playback: null
    property int tab: TranscriptTab.Transcript
    readonly property TranscriptPaneModel paneModel: paneState
    // While editing, the page lays the naming module's editing surface over the pane's body.
    readonly property bool editorShown: root.tab === TranscriptTab.Transcript
                                        && paneState.transcriptState === MeetingDetailState.TranscriptState.Ready && paneState.editing
    // The pane's body, its scroll area under the header: the editing surface and the track-phrase
    // card lie over it.
    readonly property Item editingArea: body
    // The editing surface's list, given by the page: while editing it stands in the blocks' place,
    // so jumps and playback move it instead.
    property ListView editorList: null

    signal tabRequested(int tab)
    // A phrase was selected in a block: open the track-phrase popover at the anchor (an item over
    // the selection); close it on `trackPopoverDismissRequested` and report its own closing with
    // `trackPopoverClosed()`. Playback does not move the list while it is open.
    signal trackPhraseRequested(string phrase, Item anchor)
    // A highlight's time (undefined when it has none), for the page's jump.
    signal seekRequested(var seconds)
    // An open track-phrase popover must close.
    signal trackPopoverDismissRequested()

    // The page's jump to a block, or to the time of a moment.
    function jumpToGroup(groupId) {
        paneState.jumpTo(groupId)
    }
    function jumpToTime(seconds) {
        paneState.jumpToTime(seconds)
    }
    // The track-phrase popover closed on its own (added, dismissed).
    function trackPopoverClosed() {
        paneState.trackPopoverOpen = false
    }

    TranscriptPaneModel {
        id: paneState
        detail: root.detail
        playback: root.playback
        tab: root.tab
        onTabRequested: tab => root.tabRequested(tab)
        onSeekRequested: seconds => root.seekRequested(seconds)
        onTrackPopoverDismissRequested: root.trackPopoverDismissRequested()
        onFollowRequested: row => root.scrollToRow(row, ListView.Center)
        onJumpRequested: row => Qt.callLater(root.scrollToRow, row, ListView.Beginning)
    }

    // Scrolls a block into place: animated when it is near; a far block is shown at once (an
    // animation across thousands of blocks would build every block on the way).
    function scrollToRow(row, mode) {
        const target = paneState.editing && root.editorList ? root.editorList : list
        if (row < 0 || row >= target.count)
            return
        scroll.stop()
        paneState.scrollStarted()
        const from = target.contentY
        target.positionViewAtIndex(row, mode)
        const to = target.contentY
        if (Math.abs(to - from) < 1 || Math.abs(to - from) > target.height * 2)
            return
        target.contentY = from
        scroll.target = target
        scroll.from = from
        scroll.to = to
        scroll.start()
    }

    Rectangle {
        anchors.left: parent.left
        width: 1
        height: parent.height
        color: MvPalette.gray200
    }

    Column {
        id: header
        objectName: "transcriptHeader"
        x: 21
        y: 20
        width: root.width - 41
        spacing: 12

        Item {
            width: parent.width
            height: tabs.height

            Row {
                id: tabs
                spacing: 24
                TranscriptTabButton {
                    objectName: "transcriptTab"
                    title: "Transcript"
                    count: paneState.groupCount
                    selected: root.tab === TranscriptTab.Transcript
                    onClicked: paneState.requestTab(TranscriptTab.Transcript)
                }
                TranscriptTabButton {
                    objectName: "highlightsTab"
                    title: "Highlights"
                    count: paneState.highlightCount
                    selected: root.tab === TranscriptTab.Highlights
                    onClicked: paneState.requestTab(TranscriptTab.Highlights)
                }
            }
            Row {
                objectName: "editToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                visible: paneState.editToggleShown
                MvSpinner {
                    size: MvControlSize.smallSpinner
                    anchors.verticalCenter: parent.verticalCenter
                    visible: paneState.savingTranscript
                    running: visible
                }
                PointerButtonStyle {
                    id: editButton
                    objectName: "editButton"
                    enabled: !paneState.savingTranscript
                    padding: 5
                    contentItem: Lucide {
                        name: paneState.editing ? "check" : "pencil"
                        size: 15
                        color: paneState.editing ? MvPalette.blue600 : MvPalette.gray400
                    }
                    onClicked: paneState.toggleEditing()
                    toolTipText: paneState.editing ? "Finish editing the transcript" : "Edit the transcript"
                    MvToolTip {
                        text: editButton.toolTipText
                        visible: editButton.hovering
                    }
                }
            }
        }

        Rectangle {
            objectName: "searchField"
            visible: root.tab === TranscriptTab.Transcript && paneState.transcriptState === MeetingDetailState.TranscriptState.Ready
            width: parent.width
            height: 32
            radius: 6
            color: MvPalette.slate50
            border.width: 1
            border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.7)

            Lucide {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 14
                color: Pelto.muted
            }
            Basic.TextField {
                id: searchInput
                objectName: "searchInput"
                x: 34
                width: parent.width - 46
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                background: null
                placeholderText: "Search transcript..."
                placeholderTextColor: Pelto.muted
                color: Pelto.text
                font.pixelSize: 13
                text: paneState.query
                onTextEdited: paneState.query = text
                Keys.onEscapePressed: paneState.clearQuery()
            }
        }

        Rectangle {
            objectName: "saveFailureBanner"
            visible: paneState.saveFailed || paneState.reloadFailureText !== ""
            width: parent.width
            height: failureRow.height + 16
            radius: 6
            color: MvPalette.red50
            border.width: 1
            border.color: MvPalette.red200

            Row {
                id: failureRow
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 8

                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "circle-alert"
                    size: 14
                    color: MvPalette.red600
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: failureRow.width - 22
                           - (paneState.saveFailed ? retryButton.width + discardButton.width + 16 : 0)
                    spacing: 4

                    MvText {
                        objectName: "saveFailureText"
                        visible: paneState.saveFailed
                        width: parent.width
                        text: paneState.saveFailureText
                        color: MvPalette.red700
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        maximumLineCount: 6
                        elide: Text.ElideRight
                    }
                    MvText {
                        objectName: "reloadFailureText"
                        visible: paneState.reloadFailureText !== ""
                        width: parent.width
                        text: paneState.reloadFailureText
                        color: MvPalette.red700
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
                MvSecondaryButton {
                    id: retryButton
                    objectName: "retrySaveButton"
                    visible: paneState.saveFailed
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Retry"
                    enabled: !paneState.savingTranscript
                    onClicked: paneState.retrySave()
                }
                MvSecondaryButton {
                    id: discardButton
                    objectName: "discardEditsButton"
                    visible: paneState.saveFailed
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Discard"
                    enabled: !paneState.savingTranscript
                    onClicked: paneState.discardEdits()
                }
            }
        }

        Flickable {
            objectName: "mentionRow"
            visible: root.tab === TranscriptTab.Transcript && paneState.transcriptState === MeetingDetailState.TranscriptState.Ready
                     && paneState.mentionRowShown
            width: parent.width
            height: 26
            contentWidth: chips.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips
                spacing: 6
                Repeater {
                    model: paneState.mentionChips
                    delegate: PointerButtonStyle {
                        id: chip
                        required property string name
                        required property color color
                        objectName: "mentionChip"
                        // The capsule, not its corners, takes the click and the hover.
                        clicksInShape: true
                        focusRadius: height / 2
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 4
                        bottomPadding: 4
                        background: Rectangle {
                            radius: height / 2
                            color: MvPalette.slate50
                            border.width: 1
                            border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.7)
                        }
                        contentItem: Row {
                            spacing: 5
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10
                                height: 10
                                radius: 3
                                color: chip.color
                            }
                            MvText {
                                text: chip.name
                                color: Pelto.text
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                maximumLineCount: 1
                            }
                        }
                        onClicked: paneState.completeSpeaker(chip.name)
                    }
                }
            }
        }
    }

    Rectangle {
        id: headerRule
        y: header.y + header.height + 12
        x: 1
        width: root.width - 1
        height: 1
        color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.7)
    }

    Item {
        id: body
        x: 1
        y: headerRule.y + 1
        width: root.width - 1
        height: root.height - y
        clip: true

        ListView {
            id: list
            objectName: "transcriptList"
            width: parent.width
            height: parent.height
            visible: root.tab === TranscriptTab.Transcript && paneState.transcriptState === MeetingDetailState.TranscriptState.Ready
                     && !paneState.editing
            topMargin: 20
            bottomMargin: 60
            leftMargin: 20
            rightMargin: 20
            spacing: 24
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            cacheBuffer: 400
            model: paneState.results
            onMovementStarted: paneState.scrollStarted()

            delegate: TranscriptGroupBlock {
                id: block
                required property int index
                width: list.width - list.leftMargin - list.rightMargin
                pane: paneState
                flashed: paneState.flashedGroup === block.blockId
                // Only the block being played gets the played word, so a tick restyles that
                // block alone.
                readonly property bool played: paneState.tracker.groupId === block.blockId
                activeWordId: block.played ? paneState.tracker.wordId : ""
                activeSegmentId: block.played ? paneState.tracker.segmentId : ""
                onPhraseSelected: (phrase, anchor) => {
                    paneState.trackPopoverOpen = true
                    root.trackPhraseRequested(phrase, anchor)
                }
            }
        }

        MotionAnimation {
            id: scroll
            target: list
            property: "contentY"
            seconds: 0.3
            curve: Motion.EaseOut
        }

        MvSpinner {
            size: MvControlSize.regularSpinner
            objectName: "transcriptLoading"
            visible: root.tab === TranscriptTab.Transcript && paneState.transcriptState === MeetingDetailState.TranscriptState.Loading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: 60 + 20
        }
        MvSpacedText {
            objectName: "transcriptUnavailable"
            visible: root.tab === TranscriptTab.Transcript && paneState.transcriptState === MeetingDetailState.TranscriptState.Unavailable
            x: 20
            y: 40
            width: parent.width - 40
            text: paneState.transcriptMessage
            color: Pelto.secondary
            font.pixelSize: 13
            wrapMode: Text.Wrap
            lineSpacing: 4
        }
        MvText {
            objectName: "transcriptNoMatches"
            visible: root.tab === TranscriptTab.Transcript && paneState.noMatches
            x: 20
            y: 50
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            text: "No matching phrases found."
            color: MvPalette.gray500
            font.pixelSize: 13
        }

        // The Highlights tab, built only while it is chosen.
        Repeater {
            model: root.tab === TranscriptTab.Highlights ? 1 : 0
            delegate: TranscriptHighlightsList {
                objectName: "highlightsList"
                width: body.width
                height: body.height
                pane: paneState
            }
        }
    }
}
