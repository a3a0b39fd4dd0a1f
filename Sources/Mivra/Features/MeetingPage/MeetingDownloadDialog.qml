pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.platform as Platform
import Mivra.Kit
import Mivra.MeetingPage

// The download dialog the playback bar opens: the meeting's transcript, summary, video and
// audio, each saved where the user chooses. One download runs at a time; the dialog stays open
// and shows which one runs.
Item {
    id: root

    required property MeetingPageModel page
    readonly property string running: root.page.downloads.downloadingKind
    // The kind the save dialog is open for.
    property string choosing: ""
    // The name the save dialog proposes for it.
    property string proposedName: ""

    signal closeRequested

    function choose(kind) {
        const name = root.page.prepareDownload(kind)
        if (name === "")
            return
        root.choosing = kind
        root.proposedName = name
        saveDialog.folder = root.page.downloadFolder
        saveDialog.open()
        // After opening: a dialog shown in place of the desktop's takes the name only then.
        saveDialog.currentFile = root.page.downloadTarget(name)
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        MouseArea {
            anchors.fill: parent
            onClicked: root.closeRequested()
            onWheel: wheel => wheel.accepted = true
        }
    }
    SoftShadow {
        anchors.fill: card
        radius: 14
        blur: 20
        offsetY: 8
        strength: 0.18
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(420, root.width - 32)
        height: column.implicitHeight + 40
        radius: 14
        color: "white"
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Item {
                width: parent.width
                height: 28
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Download"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Pelto.text
                }
                MeetingIconButton {
                    objectName: "closeDownloadDialog"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "x"
                    tip: "Close"
                    onClicked: root.closeRequested()
                }
            }
            Repeater {
                model: [
                    { kind: "transcript", label: "Transcript", icon: "file-text" },
                    { kind: "summary", label: "Summary", icon: "sparkles" },
                    { kind: "video", label: "Video", icon: "video" },
                    { kind: "audio", label: "Audio", icon: "audio-lines" }
                ]
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    readonly property bool available: root.page.downloadableKinds.indexOf(row.modelData.kind) >= 0
                    objectName: "download-" + row.modelData.kind
                    width: column.width
                    height: 48
                    radius: 10
                    color: MvPalette.gray50
                    border.width: 1
                    border.color: MvPalette.gray200

                    Lucide {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.icon
                        size: 16
                        color: row.available ? MvPalette.blue600 : MvPalette.gray400
                    }
                    MvText {
                        x: 42
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        font.pixelSize: 13
                        color: row.available ? Pelto.text : Pelto.muted
                    }
                    MvSpinner {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.running === row.modelData.kind
                        running: visible
                    }
                    MvSecondaryButton {
                        objectName: "downloadButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.running !== row.modelData.kind
                        title: row.available ? "Download" : "Unavailable"
                        iconName: row.available ? "download" : ""
                        enabled: row.available && root.running === ""
                        opacity: enabled ? 1 : 0.5
                        onClicked: root.choose(row.modelData.kind)
                    }
                }
            }
        }
    }

    // The desktop's own save dialog where it has one, else Qt's.
    Platform.FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        title: "Save"
        fileMode: Platform.FileDialog.SaveFile
        onAccepted: root.page.saveDownload(root.choosing, saveDialog.file)
        onRejected: root.choosing = ""
    }
}
