import QtQuick
import Mivra.Kit
import Mivra.TranscriptPane

// One speaker block: the speaker (a label while reading; while editing a chip that opens the
// speaker picker) with the block's start time, then its words, or the segment editor the page
// places in `editorSlot` while editing. Flashes after a jump.
Item {
    id: root

    required property TranscriptPaneModel pane
    required property string blockId
    required property string speakerCode
    required property string speakerName
    required property color speakerColor
    required property var start
    required property string startText
    property bool flashed: false
    property bool isEditing: false
    property bool isSelectOpen: false
    property string activeWordId
    property string activeSegmentId
    property string previousBlockId
    property string nextBlockId
    // The segment editor's component (the page provides it); without one the words stay shown.
    property Component editorComponent: null

    // The speaker chip was pressed; the anchor is the whole block (the picker opens over its top
    // left corner, 6 right and 6 down, where the block keeps room for it).
    signal speakerChipClicked(Item anchor)
    signal phraseSelected(string phrase, Item anchor)

    // Read again whenever the meeting's speakers or members change.
    readonly property string speakerEmail: root.pane.speakersRevision >= 0
                                           ? root.pane.speakerEmail(root.speakerCode) : ""
    readonly property string speakerPicture: root.pane.speakersRevision >= 0
                                             ? root.pane.speakerPicture(root.speakerCode, root.speakerName) : ""

    implicitHeight: column.implicitHeight + 12

    Rectangle {
        objectName: "flashBackground"
        anchors.fill: parent
        radius: 12
        color: root.flashed ? MvPalette.blue50 : "transparent"
        border.width: 1
        border.color: root.flashed ? MvPalette.blue100 : "transparent"
        Behavior on color { ColorAnimation { duration: 400; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: 400; easing.type: Easing.OutCubic } }
    }

    Column {
        id: column
        x: 6
        y: 6
        width: root.width - 12
        spacing: 8

        Row {
            spacing: 8
            height: 40

            // Reading: the plain label.
            SpeakerContent {
                objectName: "speakerLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.isEditing
                speakerName: root.speakerName
                speakerColor: root.speakerColor
                email: root.speakerEmail
                picture: root.speakerPicture
                maxNameWidth: column.width - 140
            }
            // Editing: the chip, or the room the open picker covers.
            PointerButtonStyle {
                id: chip
                objectName: "speakerChip"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isEditing && !root.isSelectOpen
                background: Rectangle {
                    radius: 6
                    color: chip.hovering ? Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g, MvPalette.blue50.b, 0.7) : "transparent"
                }
                contentItem: SpeakerContent {
                    speakerName: root.speakerName
                    speakerColor: root.speakerColor
                    email: root.speakerEmail
                    picture: root.speakerPicture
                    chevron: true
                    maxNameWidth: column.width - 160
                }
                onClicked: root.speakerChipClicked(root)
            }
            Item {
                objectName: "speakerSelectPlaceholder"
                visible: root.isEditing && root.isSelectOpen
                width: 280
                height: 38
            }
            PointerButtonStyle {
                id: timeButton
                objectName: "timeButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.startText !== ""
                contentItem: MvText {
                    text: root.startText
                    color: MvPalette.blue600
                    font.pixelSize: 13
                    font.underline: true
                }
                onClicked: root.pane.seekFromBlock(root.start)
                MvToolTip {
                    text: "Play from here"
                    visible: timeButton.hovering
                }
            }
        }

        TranscriptWordsView {
            objectName: "wordsView"
            x: 8
            width: column.width - 16
            visible: !editorSlot.active
            blocks: root.pane.blocks
            blockId: root.blockId
            activeWordId: root.activeWordId
            activeSegmentId: root.activeSegmentId
            onSeekRequested: seconds => root.pane.seekFromBlock(seconds)
            onPhraseSelected: (phrase, anchor) => root.phraseSelected(phrase, anchor)
        }
        // The segment editor while editing (placed by the page).
        Loader {
            id: editorSlot
            objectName: "editorSlot"
            x: 8
            width: column.width - 16
            active: root.isEditing && root.editorComponent !== null
            visible: active
            sourceComponent: root.editorComponent
            readonly property string blockId: root.blockId
            readonly property string previousBlockId: root.previousBlockId
            readonly property string nextBlockId: root.nextBlockId
        }
    }
}
