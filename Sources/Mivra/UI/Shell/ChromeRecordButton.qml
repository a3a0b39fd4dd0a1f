import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The toolbar's record control: a red clock chip while a recording is busy (opens the recorder),
// else a blue split button that starts a recording or opens the record menu.
Item {
    id: root

    readonly property bool active: App.recorder.busy

    implicitWidth: active ? chip.width : split.width
    implicitHeight: active ? chip.height : split.height

    // Active form, made while a recording is busy.
    Loader {
        id: chip
        active: root.active
        sourceComponent: PointerButtonStyle {
            id: chipButton
            objectName: "recordingChip"
            width: chipRow.implicitWidth + 32
            height: chipRow.implicitHeight + 16
            // The capsule, not its bounding corners, takes the click.
            focusRadius: height / 2
            clicksInShape: true
            onClicked: App.navigator.openRecorder()

            background: Rectangle {
                radius: chipButton.height / 2
                color: Pelto.red
            }
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 7
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: "white"
                }
                MvText {
                    objectName: "recordingStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ShellLogic.chipText(App.recorder.phase, App.recorder.elapsedSeconds)
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
    }

    // Inactive form: Record | chevron on one blue capsule.
    Rectangle {
        id: split
        objectName: "splitButton"
        visible: !root.active
        width: recordPart.width + 1 + chevronPart.width
        height: 33
        radius: height / 2
        color: Pelto.blue
        clip: true

        PointerButtonStyle {
            id: recordPart
            objectName: "recordPart"
            width: recordLabel.implicitWidth + 27
            height: parent.height
            enabled: !root.active
            onClicked: {
                // A toolbar recording starts clean, with both sources on.
                App.recorder.title = ""
                App.recorder.callUrl = ""
                App.recorder.captureSystemAudio = true
                App.recorder.captureMic = true
                App.startRecordingAndOpen()
            }
            // Hover tint, rounded only on the capsule's outer end.
            Item {
                anchors.fill: parent
                clip: true
                Rectangle {
                    width: parent.width + radius
                    height: parent.height
                    radius: split.radius
                    color: recordPart.hovering ? Qt.rgba(1, 1, 1, 0.14) : "transparent"
                }
            }
            Row {
                id: recordLabel
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "mic"
                    size: 14
                    color: "white"
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Record"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
        Rectangle {
            anchors.left: recordPart.right
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 15
            color: Qt.rgba(1, 1, 1, 0.35)
        }
        PointerButtonStyle {
            id: chevronPart
            objectName: "chevronPart"
            x: recordPart.width + 1
            width: 9 + 14 + 12
            height: parent.height
            enabled: !root.active
            // Its name for assistive tools; the face shows only the chevron.
            text: "Record menu"
            onClicked: recordMenuToggle.toggle()
            Item {
                anchors.fill: parent
                clip: true
                Rectangle {
                    x: -radius
                    width: parent.width + radius
                    height: parent.height
                    radius: split.radius
                    color: chevronPart.hovering || App.chrome.showRecordMenu ? Qt.rgba(1, 1, 1, 0.14)
                                                                           : "transparent"
                }
            }
            Lucide {
                x: 9
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 14
                color: "white"
            }
            PopupToggle {
                id: recordMenuToggle
                button: chevronPart
                shown: App.chrome.showRecordMenu
                onOpenRequested: {
                    App.chrome.showProfileMenu = false
                    App.chrome.showRecordMenu = true
                }
                onCloseRequested: App.chrome.showRecordMenu = false
            }
        }
    }
}
