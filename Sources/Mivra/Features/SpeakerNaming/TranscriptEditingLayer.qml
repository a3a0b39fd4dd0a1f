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
    // The block flashed after a jump.
    property string flashedGroup
    // The editor's list while it is built (the pane scrolls it for jumps and playback).
    property ListView list: null

    signal seekRequested(real seconds)

    // One copy while active, none otherwise.
    Repeater {
        model: root.active ? 1 : 0
        delegate: Item {
            width: root.width
            height: root.height

            TranscriptSegmentEditor {
                id: editor
                objectName: "segmentEditor"
                anchors.fill: parent
                detail: root.detail
                results: root.results
                flashedGroup: root.flashedGroup
                selectOpenBlockId: speakerPicker.openBlockId
                onSpeakerSelectRequested: (blockId, anchor) => speakerPicker.openFor(blockId, anchor)
                onSpeakerSelectAnchored: (blockId, anchor) => speakerPicker.anchorTo(blockId, anchor)
                onSeekRequested: seconds => root.seekRequested(seconds)
                Component.onCompleted: root.list = editor.list
                Component.onDestruction: root.list = null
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
