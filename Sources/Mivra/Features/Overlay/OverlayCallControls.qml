pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The call's controls at the pill's right end: this machine's recording (mark, mute, clock,
// stop), a call the notetaker records (clock, hide) or a detected call (record, hide).
Row {
    id: root

    required property OverlayToolbarModel toolbar
    property OverlayToolTip tips
    readonly property Item markButton: mark

    spacing: 10

    readonly property bool local: root.toolbar.sourceKind === OverlayToolbarModel.Local
    readonly property bool remote: root.toolbar.sourceKind === OverlayToolbarModel.Remote
    readonly property bool detected: root.toolbar.sourceKind === OverlayToolbarModel.Detected

    OverlayIconButton {
        id: mark
        objectName: "markButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.local
        iconName: root.toolbar.markState === OverlayToolbarModel.Marked ? "check"
                  : root.toolbar.markState === OverlayToolbarModel.Failed ? "circle-alert"
                  : root.toolbar.markState === OverlayToolbarModel.Sending ? "loader"
                  : "bookmark"
        iconColor: root.toolbar.markState === OverlayToolbarModel.Marked ? MvPalette.blue400
                   : root.toolbar.markState === OverlayToolbarModel.Failed ? Pelto.red
                   : OverlayTheme.textSecondary
        tipText: root.toolbar.markToolTip
        tips: root.tips
        onClicked: root.toolbar.mark()

        // The context menu, whose one entry "Add note…" opens the note popup. The secondary
        // button's press is taken here, so it never counts as the button's click (a mark).
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: root.toolbar.openMarkMenu()
        }
    }

    OverlayIconButton {
        objectName: "muteButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.local && root.toolbar.captureMic
        iconName: root.toolbar.micMuted ? "mic-off" : "mic"
        iconColor: root.toolbar.micMuted ? Pelto.red : OverlayTheme.textSecondary
        tipText: root.toolbar.micMuted ? "Unmute microphone" : "Mute microphone"
        tips: root.tips
        onClicked: root.toolbar.toggleMute()
    }

    OverlayClock {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.local
        text: root.toolbar.clockText
    }

    PointerButtonStyle {
        id: stop
        objectName: "stopButton"
        anchors.verticalCenter: parent.verticalCenter
        // The disc is the button.
        clicksInShape: true
        focusRadius: height / 2
        visible: root.local
        toolTipText: "Stop recording"
        // Once the recording is being stopped the button rests, and its tip goes with it (and
        // does not come back while it rests under the pointer).
        enabled: root.toolbar.canStop
        restOpacity: stop.enabled ? 1 : 0.5
        onEnabledChanged: {
            if (!stop.enabled)
                root.tips.leave(stop)
        }
        // The button goes with the recording: its tip goes first (no hover change will tell).
        onClicked: {
            root.tips.dismiss()
            root.toolbar.stop()
        }
        onHoveredChanged: stop.hovered && stop.enabled ? root.tips.point(stop, stop.toolTipText)
                                                       : root.tips.leave(stop)
        contentItem: Rectangle {
            implicitWidth: 20
            implicitHeight: 20
            radius: 10
            color: Pelto.red
            Rectangle {
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: 1.5
                color: "white"
            }
        }
    }

    // The notetaker's call and the detected call: made for the call shown (so their icons are
    // drawn afresh when the window shows another kind of call).
    Repeater {
        model: root.remote ? 1 : 0
        delegate: Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            OverlayClock {
                anchors.verticalCenter: parent.verticalCenter
                text: root.toolbar.clockText
            }
            OverlayIconButton {
                objectName: "hideButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "x"
                tipText: "Hide overlay — mivra keeps recording the meeting"
                tips: root.tips
                onClicked: root.toolbar.close()
            }
        }
    }

    Repeater {
        model: root.detected ? 1 : 0
        delegate: Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            PointerButtonStyle {
                id: record
                objectName: "recordButton"
                anchors.verticalCenter: parent.verticalCenter
                // The capsule is the button.
                clicksInShape: true
                focusRadius: height / 2
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                onClicked: root.toolbar.record()
                onHoveredChanged: record.hovered
                                  ? root.tips.point(record, "Start recording this meeting")
                                  : root.tips.leave(record)
                contentItem: Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: Pelto.red
                    }
                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Record"
                        color: OverlayTheme.textPrimary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                background: Rectangle {
                    radius: height / 2
                    color: OverlayTheme.field
                }
            }
            OverlayIconButton {
                objectName: "hideButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "x"
                tipText: "Hide overlay"
                tips: root.tips
                onClicked: root.toolbar.close()
            }
        }
    }
}
