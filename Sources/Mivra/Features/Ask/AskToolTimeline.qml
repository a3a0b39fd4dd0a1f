pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// What the assistant is doing before the first words of its answer: a spinner with the latest
// step's line (a new line cross-fades with the one before it) and, under it, the steps already
// done.
Column {
    id: root

    required property string line
    // The finished steps, one line; empty while fewer than two steps were taken.
    required property string doneSteps
    property bool running: true

    spacing: 4

    Row {
        spacing: 8
        MvSpinner {
            size: MvControlSize.smallSpinner
            anchors.verticalCenter: parent.verticalCenter
            running: root.running && root.visible
        }
        Item {
            id: lines
            // Which of the two texts holds the current line; the other fades out.
            property bool firstShown: true
            readonly property string line: root.line
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(lineA.implicitWidth, lineB.implicitWidth)
            height: lineA.implicitHeight
            onLineChanged: {
                (lines.firstShown ? lineB : lineA).text = lines.line
                lines.firstShown = !lines.firstShown
            }
            Component.onCompleted: lineA.text = lines.line
            MvText {
                id: lineA
                objectName: lines.firstShown ? "askTimelineLine" : ""
                font.pointSize: 13.5 * 0.75
                color: MvPalette.gray600
                opacity: lines.firstShown ? 1 : 0
                MotionBehavior on opacity { seconds: 0.3; curve: Motion.EaseOut }
            }
            MvText {
                id: lineB
                objectName: lines.firstShown ? "" : "askTimelineLine"
                font.pointSize: 13.5 * 0.75
                color: MvPalette.gray600
                opacity: lines.firstShown ? 0 : 1
                MotionBehavior on opacity { seconds: 0.3; curve: Motion.EaseOut }
            }
        }
    }
    // The steps done come in with the stack's 0.3-s fade.
    MvText {
        objectName: "askDoneSteps"
        visible: opacity > 0
        opacity: root.doneSteps.length > 0 ? 1 : 0
        MotionBehavior on opacity { seconds: 0.3; curve: Motion.EaseOut }
        x: 24
        width: root.width - 24
        elide: Text.ElideRight
        maximumLineCount: 1
        text: root.doneSteps
        font.pointSize: 12.5 * 0.75
        color: MvPalette.gray400
    }
}
