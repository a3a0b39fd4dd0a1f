pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Models
import Mivra.Transcript
import Mivra.SpeakerNaming

// One speaker block while the transcript is edited: the speaker chip (it opens the speaker
// picker; while the picker is open its input stands where the chip was), the start time and the
// block's segments as one editable text, with the segment and word at the caret and the word
// under the pointer tinted behind the text.
Item {
    id: root

    required property string blockId
    required property string speakerName
    required property color speakerColor
    required property var start
    required property string startText
    required property var segments
    property string speakerEmail
    property string speakerPicture
    property TranscriptDocument document
    property TranscriptEditFocus editFocus
    // The blocks shown around this one (the search's), for the keys that reach a neighbour.
    property TranscriptSearchModel visibleBlocks: null
    property bool selectOpen: false
    // Flashed after a jump, as the reading block is.
    property bool flashed: false
    property bool readOnly: false
    readonly property alias editor: edit
    readonly property alias controller: controller

    // The speaker chip was clicked: the picker goes on this block.
    signal chipClicked()
    signal seekRequested(real seconds)

    implicitHeight: column.implicitHeight + 12

    // Rectangles in the text's coordinates (the text stands `textX` in), tinted behind it.
    component Tint: Repeater {
        id: tint
        property TypedListModel rects
        property color color
        property real textX
        model: tint.rects
        delegate: Component {
            Rectangle {
                id: tintLine
                required property rect area
                x: tint.textX + tintLine.area.x
                y: tintLine.area.y
                width: tintLine.area.width
                height: tintLine.area.height
                color: tint.color
            }
        }
    }

    Rectangle {
        objectName: "flashBackground"
        anchors.fill: parent
        radius: 12
        color: root.flashed ? MvPalette.blue50 : "transparent"
        border.width: 1
        border.color: root.flashed ? MvPalette.blue100 : "transparent"
        MotionBehavior on color { seconds: 0.4; curve: Motion.EaseOut }
        MotionBehavior on border.color { seconds: 0.4; curve: Motion.EaseOut }
    }

    Column {
        id: column
        x: 6
        y: 6
        width: root.width - 12
        spacing: 8

        Row {
            spacing: 8

            Item {
                objectName: "chipPlace"
                // While the picker is open, a 280 × 38 place it covers.
                width: root.selectOpen ? 280 : chip.implicitWidth
                height: root.selectOpen ? 38 : chip.implicitHeight

                SpeakerChip {
                    id: chip
                    objectName: "speakerChip"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.selectOpen
                    speakerName: root.speakerName
                    speakerColor: root.speakerColor
                    speakerEmail: root.speakerEmail
                    speakerPicture: root.speakerPicture
                    onClicked: root.chipClicked()
                }
            }
            PointerButtonStyle {
                id: timeButton
                objectName: "blockTime"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.startText.length > 0
                onClicked: root.seekRequested(Number(root.start))
                contentItem: MvText {
                    text: root.startText
                    font.pixelSize: 13
                    font.underline: true
                    color: MvPalette.blue600
                }
                MvToolTip {
                    text: "Play from here"
                    visible: timeButton.hovering
                }
            }
        }

        Item {
            width: column.width
            height: edit.implicitHeight

            Tint {
                rects: controller.segmentRects
                textX: edit.x
                color: "#EFF6FF"
            }
            Tint {
                rects: controller.wordRects
                textX: edit.x
                color: "#BFDBFE"
            }
            Tint {
                rects: controller.hoverRects
                textX: edit.x
                color: "#E5E7EB"
            }

            // The controller sets the 7 between lines with the text.
            MvSpacedTextEdit {
                id: edit
                objectName: "segmentText"
                lineSpacing: 7
                spacedByOwner: true
                x: 8
                width: parent.width - 16
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: 16
                color: "#374151"
                selectByMouse: true
                selectionColor: MvPalette.blue100
                selectedTextColor: "#374151"
                readOnly: root.readOnly
                Keys.onPressed: event => {
                    if (controller.handleKey(event.key, event.modifiers))
                        event.accepted = true;
                }
                onActiveFocusChanged: {
                    if (!edit.activeFocus)
                        controller.commit();
                }

                HoverHandler {
                    cursorShape: Qt.IBeamCursor
                    onHoveredChanged: {
                        if (!hovered)
                            controller.hoverAt(-1);
                    }
                    onPointChanged: {
                        if (hovered)
                            controller.hoverAt(edit.positionAt(point.position.x, point.position.y));
                    }
                }
            }
        }
    }

    SegmentEditorController {
        id: controller
        textEdit: edit
        document: root.document
        focus: root.editFocus
        blockId: root.blockId
        visibleBlocks: root.visibleBlocks
        slices: root.segments
        version: root.document ? root.document.transcriptVersion : 0
    }
}
