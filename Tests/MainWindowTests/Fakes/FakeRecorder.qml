import QtQuick

// Stands in for the recorder in view tests: its phase, fields and commands.
QtObject {
    property string phase: "idle"
    property bool isPaused: false
    property string title: "Old title"
    property string callUrl: "https://old.example.com"
    property bool captureMic: false
    property bool captureSystemAudio: false
    property var attachedMeetingTitle: null
    property QtObject clock: QtObject { property int elapsedSeconds: 65 }
    property QtObject transfer: QtObject {
        property real uploadedBytes: 0
        property real recordedBytes: 0
    }
    property var calls: []

    function pause() { calls = calls.concat(["pause"]); isPaused = true }
    function resume() { calls = calls.concat(["resume"]); isPaused = false }
    function stop() { calls = calls.concat(["stop"]); phase = "stopping" }
}
