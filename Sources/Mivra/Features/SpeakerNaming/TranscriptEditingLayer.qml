import QtQuick
import Mivra.MeetingDetail
import Mivra.Transcript
import Mivra.SpeakerNaming

// The transcript's editing surface, laid over a transcript pane's body while editing: every block
// editable, built as it comes into view, and the speaker picker over them. It exists only while
// editing (the edits live in the meeting's transcript document).
Item {
    id: root

    required property MeetingDetailModel detail
    property TranscriptSearchModel results: null

    signal seekRequested(real seconds)

    TranscriptSegmentEditor {
        objectName: "segmentEditor"
        x: 20
        y: 20
        width: root.width - 40
        height: root.height - 20
        detail: root.detail
        results: root.results
        selectOpenBlockId: speakerPicker.openBlockId
        onSpeakerSelectRequested: (blockId, anchor) => speakerPicker.openFor(blockId, anchor)
        onSeekRequested: seconds => root.seekRequested(seconds)
    }
    SpeakerSelectPopover {
        id: speakerPicker
        objectName: "speakerPicker"
        anchors.fill: parent
        z: 10
        detail: root.detail
    }
}
