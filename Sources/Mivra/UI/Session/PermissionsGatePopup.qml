import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.Session

// The full-window card asking for what recording needs: the microphone (a running sound server)
// and the screen (an X11 display for window titles and system audio). It checks both every second
// and takes itself away once both are there; it has no close button.
Item {
    id: root

    // Its "showPermissionsGate" is cleared once both are there.
    required property WindowChrome chrome

    PermissionsGate {
        id: gate
        chrome: root.chrome
        active: root.visible
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0xE8 / 255, 0xEA / 255, 0xF5 / 255, 0.97) }
            GradientStop { position: 1; color: Qt.rgba(0xDD / 255, 0xDF / 255, 0xF0 / 255, 0.98) }
        }
        // Clicks stay on the card.
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 480
        height: content.implicitHeight + 56
        radius: 18
        color: "#F7F8FC"
        border.color: Pelto.borderLight
        border.width: 1

        SoftShadow {
            z: -1
            anchors.fill: parent
            radius: 18
            blur: 34
            offsetY: 16
            tint: "#2E2A4A"
            strength: 0.18
        }

        Column {
            id: content
            x: 28
            y: 28
            width: parent.width - 56

            MvText {
                text: "Let mivra record your meetings"
                color: Pelto.text
                font.pixelSize: 19
                font.weight: Font.DemiBold
            }
            MvSpacedText {
                topPadding: 6
                width: parent.width
                text: "mivra needs two system permissions to capture calls and detect meetings. Nothing is recorded until you start or approve a recording."
                color: Pelto.secondary
                font.pixelSize: 13
                lineSpacing: 2
                wrapMode: Text.WordWrap
            }
            Item { width: 1; height: 22 }
            PermissionRow {
                objectName: "micRow"
                width: parent.width
                icon: "mic"
                title: "Microphone"
                detail: "Your side of the conversation."
                granted: gate.micGranted
                onGrantClicked: gate.grantMic()
            }
            Item { width: 1; height: 12 }
            PermissionRow {
                objectName: "screenRow"
                width: parent.width
                icon: "monitor"
                title: "Screen & System Audio Recording"
                detail: "The other participants' audio, and window titles for meeting detection."
                granted: gate.screenGranted
                onGrantClicked: gate.grantScreen()
            }
            MvSpacedText {
                objectName: "stuckHint"
                visible: gate.screenAttempted && !gate.screenGranted
                topPadding: 10
                width: parent.width
                text: "Enabled in system settings but still stuck here? mivra reads window titles through an X11 session and the other side's audio through the sound server: log in to an X11 (or XWayland) session with PulseAudio or PipeWire running, then relaunch mivra."
                color: Pelto.amber
                font.pixelSize: 11
                lineSpacing: 2
                wrapMode: Text.WordWrap
            }
            MvText {
                objectName: "settingsHelp"
                visible: gate.settingsHelp !== ""
                topPadding: 10
                width: parent.width
                text: gate.settingsHelp
                color: Pelto.secondary
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
            MvText {
                topPadding: 22
                text: "Manage these anytime in system settings."
                color: Pelto.muted
                font.pixelSize: 11
            }
        }
    }
}
