pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Transcript
import Mivra.MeetingDetail
import Mivra.SpeakerNaming

// The meeting's transcript while it is being edited: one editable block per speaker block, built
// as they come into view; with a search in force (`results`), only the blocks it keeps. Edits,
// splits and merges go to the meeting's transcript document, which shows them at once and saves
// them in order; the caret follows where an edit leaves it. A block's
// speaker chip asks for the speaker picker (`speakerSelectRequested`); the block named by
// `selectOpenBlockId` leaves room for the picker's input where its chip was.
Item {
    id: root

    required property MeetingDetailModel detail
    property string selectOpenBlockId
    // The block flashed after a jump.
    property string flashedGroup
    // The blocks the transcript's search keeps; none: every block.
    property TranscriptSearchModel results: null
    readonly property TranscriptDocument document: root.detail ? root.detail.transcriptDocument : null
    readonly property alias editFocus: editFocus
    readonly property alias list: list

    // A block's speaker chip was clicked; `blockItem` is that block.
    signal speakerSelectRequested(string blockId, Item blockItem)
    // The block whose picker is open was built again (scrolled back into view, shown again by the
    // search, rebuilt after an edit): the picker stands on this item now.
    signal speakerSelectAnchored(string blockId, Item blockItem)
    signal seekRequested(real seconds)

    function emailOf(code: string): string {
        const speakers = root.document ? root.document.predefinedSpeakers : [];
        for (let i = 0; i < speakers.length; ++i) {
            if (speakers[i].code === code)
                return speakers[i].email;
        }
        return "";
    }

    TranscriptEditFocus {
        id: editFocus
        // A block out of view has no editor yet: bring it in, the caret follows when it is built.
        onRevealRequested: blockId => {
            const row = root.results ? root.results.rowOfBlock(blockId)
                                     : root.document ? root.document.blocks.rowOfBlock(blockId) : -1;
            if (row >= 0)
                list.positionViewAtIndex(row, ListView.Contain);
        }
    }

    // A rebuilt list (a split, a merge, a block emptied) stays where it was scrolled.
    Connections {
        target: root.document ? root.document.blocks : null
        property real keptY: 0
        function onModelAboutToBeReset() {
            keptY = list.contentY;
        }
        function onModelReset() {
            const y = keptY;
            Qt.callLater(() => list.contentY = Math.max(0, Math.min(y, list.contentHeight - list.height)));
        }
    }

    ListView {
        id: list
        objectName: "segmentEditorList"
        anchors.fill: parent
        clip: true
        // The reading list's spacing and insets (the insets scroll with the blocks).
        spacing: 24
        topMargin: 20
        bottomMargin: 60
        leftMargin: 20
        rightMargin: 20
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        // The arrow keys are the editors': a key a block's text does not use must not move the
        // list's current block (that would take the keyboard from the text).
        keyNavigationEnabled: false
        model: root.results ? root.results : root.document ? root.document.blocks : null

        delegate: SegmentEditorBlock {
            id: block
            required property string speakerCode
            width: list.width - list.leftMargin - list.rightMargin
            document: root.document
            editFocus: editFocus
            visibleBlocks: root.results
            // A block being taken down (a rebuilt list, the page closing) may still see a change
            // after the editor's scope is gone: it then reads nothing from it.
            speakerEmail: root ? root.emailOf(block.speakerCode) : ""
            speakerPicture: root && root.detail && root.detail.speakerPicturesRevision >= 0
                            ? root.detail.speakerPicture(block.speakerCode, block.speakerName) : ""
            selectOpen: root ? root.selectOpenBlockId === block.blockId : false
            flashed: root ? root.flashedGroup === block.blockId : false
            readOnly: !(root && root.detail && root.detail.canEdit)
            onChipClicked: root.speakerSelectRequested(block.blockId, block)
            onSelectOpenChanged: {
                if (block.selectOpen)
                    root.speakerSelectAnchored(block.blockId, block)
            }
            Component.onCompleted: {
                if (block.selectOpen)
                    root.speakerSelectAnchored(block.blockId, block)
            }
            onSeekRequested: seconds => root.seekRequested(seconds)
        }
    }
}
