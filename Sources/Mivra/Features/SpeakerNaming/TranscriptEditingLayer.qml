pragma ComponentBehavior: Bound
import QtQuick
import Mivra.MeetingDetail
import Mivra.Transcript
import Mivra.SpeakerNaming

// The transcript's editing surface, laid over a transcript pane's body: every block editable,
// built as it comes into view, and the speaker picker over them. Its content is built only while
// `active` (the edits live in the meeting's transcript document).
Item {
    id: root

    required property MeetingDetailModel detail
    property TranscriptSearchModel results: null
    property bool active: false

    signal seekRequested(real seconds)

    // One copy while active, none otherwise.
    Repeater {
        model: root.active ? 1 : 0
        delegate: Item {
            width: root.width
            height: root.height

            TranscriptSegmentEditor {
                objectName: "segmentEditor"
                x: 20
                y: 20
                width: parent.width - 40
                height: parent.height - 20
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
    }
}
