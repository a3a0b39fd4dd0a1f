import QtQuick

// A speaker's talk statistics in the sidebar: the meeting's own speaker card (module
// Mivra.Meeting, which places this module's strips and banner, so it is loaded by its address
// rather than imported). The sidebar keeps which card is expanded; a click asks it to change.
Loader {
    id: root

    // {code, name, color, pictureUrl, wpm, talkTimePercent, totalWords, totalDuration}
    property var record: ({})
    property bool open: false

    signal toggled

    Component.onCompleted: root.setSource("qrc:/Mivra/Meeting/SpeakerStatCard.qml",
                                          { speaker: root.record, expanded: root.open })

    Binding {
        target: root.item
        property: "speaker"
        value: root.record
        when: root.item !== null
    }

    Binding {
        target: root.item
        property: "expanded"
        value: root.open
        when: root.item !== null
    }

    Connections {
        target: root.item
        ignoreUnknownSignals: true

        function onToggled() {
            root.toggled();
        }
    }
}
