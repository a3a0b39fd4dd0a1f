import QtQuick
import Mivra.Kit

// The save button of a form and, once saved, the "Saved" mark. The button stays pressable while
// a save runs; the owner sends the newest press after it.
Row {
    id: root

    property bool saving: false
    property bool saved: false

    signal save()

    topPadding: 20
    spacing: 12

    MvPrimaryButton {
        objectName: "saveButton"
        anchors.verticalCenter: parent.verticalCenter
        title: root.saving ? "Saving…" : "Save changes"
        tint: Pelto.blue
        onClicked: root.save()
    }

    ConfirmationMark {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.saved
        text: "Saved"
    }
}
