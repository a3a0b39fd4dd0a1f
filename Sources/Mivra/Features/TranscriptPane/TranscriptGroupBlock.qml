import QtQuick
import Mivra.Kit
import Mivra.TranscriptPane

// One speaker block while reading: the speaker with the block's start time, then its words.
// Flashes after a jump.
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
    property string activeWordId
    property string activeSegmentId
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
            height: 40

            SpeakerContent {
                objectName: "speakerLabel"
                anchors.verticalCenter: parent.verticalCenter
                speakerName: root.speakerName
                speakerColor: root.speakerColor
                email: root.speakerEmail
                picture: root.speakerPicture
                maxNameWidth: column.width - 140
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
            blocks: root.pane.blocks
            blockId: root.blockId
            activeWordId: root.activeWordId
            activeSegmentId: root.activeSegmentId
            onSeekRequested: seconds => root.pane.seekFromBlock(seconds)
            onPhraseSelected: (phrase, anchor) => root.phraseSelected(phrase, anchor)
        }
    }
}
