import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.Kit
import Mivra.LiveViews
import Mivra.RecorderScreen

// The recorder page over its model: the waiting state while a recording starts, the live area
// while it runs and is saved, then the result card and the last transcript.
Item {
    id: root
    objectName: "recorderPage"

    required property RecorderPageModel model
    readonly property Item liveArea: live

    RecorderWaitingState {
        objectName: "recorderWaiting"
        anchors.fill: parent
        visible: root.model.content === RecorderPageModel.Waiting
    }

    // Where the live meeting screen goes while a recording runs and is saved (the window places
    // it; the page itself only says when).
    Item {
        id: live
        objectName: "recorderLive"
        anchors.fill: parent
        visible: root.model.content === RecorderPageModel.Live
    }

    Rectangle {
        objectName: "recorderResult"
        anchors.fill: parent
        visible: root.model.content === RecorderPageModel.Result
        color: Pelto.canvas

        Flickable {
            id: scroller
            anchors.fill: parent
            contentHeight: column.implicitHeight + 56
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: column
                width: Math.min(scroller.width - 56, 900)
                x: (scroller.width - width) / 2
                y: 28
                spacing: 24

                RecorderResultCard {
                    objectName: "resultCard"
                    Layout.fillWidth: true
                    visible: root.model.result !== RecorderPageModel.None
                    model: root.model
                }

                MvCardModifier {
                    objectName: "lastTranscriptCard"
                    Layout.fillWidth: true
                    visible: root.model.transcript.hasFinalizedLines
                    padding: 18
                    cornerRadius: 12

                    Column {
                        width: parent.width
                        spacing: 10

                        SectionLabel {
                            text: "Last transcript"
                            icon: "text-quote"
                        }
                        TranscriptGroupsView {
                            width: parent.width
                            height: 280
                            groups: root.model.transcript
                        }
                    }
                }
            }
        }
    }
}
