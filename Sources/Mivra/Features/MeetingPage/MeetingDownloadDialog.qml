pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.platform as Platform
import Mivra.Kit
import Mivra.MeetingPage

// The kit's download dialog over the meeting page, which knows the meeting's files: the chosen
// kind is saved where the user says. One download runs at a time; the dialog stays open and says
// so.
Item {
    id: root

    required property MeetingPageModel page
    // The kind the save dialog is open for.
    property string choosing: ""
    // The name the save dialog proposes for it.
    property string proposedName: ""

    signal closeRequested

    function choose(kind) {
        const name = root.page.prepareDownload(kind)
        if (name.length === 0)
            return
        root.choosing = kind
        root.proposedName = name
        saveDialog.folder = root.page.downloadFolder
        saveDialog.open()
        // After opening: a dialog shown in place of the desktop's takes the name only then.
        saveDialog.currentFile = root.page.downloadTarget(name)
    }

    DownloadMeetingDialog {
        anchors.fill: parent
        fileTypes: root.page.downloadFileTypes
        downloadingKind: root.page.downloads.downloadingKind
        onDownloadRequested: kind => root.choose(kind)
        onCloseRequested: root.closeRequested()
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
