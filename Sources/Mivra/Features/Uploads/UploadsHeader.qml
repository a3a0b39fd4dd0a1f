import QtQuick
import Mivra.Kit
import Mivra.Uploads

// The page's title with the count of waiting recordings, its line of explanation, and the
// "Upload all" and "Refresh" buttons.
Item {
    id: root

    required property UploadsPageModel model

    implicitHeight: Math.max(titleColumn.implicitHeight, buttons.implicitHeight)
    height: implicitHeight

    // At least 12 of free space between the two, each 16 away from it.
    MvFlexibleSpace { id: buttonsSpace; spacing: 16; minimum: 12 }
    Column {
        id: titleColumn
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.rightMargin: buttonsSpace.gap
        spacing: 6

        Row {
            spacing: 10
            MvText {
                objectName: "pageTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Uploading"
                font.pixelSize: 22
                font.weight: Font.DemiBold
                color: Pelto.text
            }
            Rectangle {
                objectName: "countChip"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.count > 0
                width: countText.implicitWidth + 16
                height: countText.implicitHeight + 6
                radius: height / 2
                color: Pelto.blueSoft
                MvText {
                    id: countText
                    anchors.centerIn: parent
                    text: root.model.count
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Pelto.blue
                }
            }
        }
        MvText {
            objectName: "pageExplanation"
            width: parent.width
            text: "Recordings waiting to upload. Stored only on this computer until they succeed."
            font.pixelSize: 13
            color: Pelto.secondary
            wrapMode: Text.Wrap
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 8
        MvPrimaryButton {
            objectName: "uploadAllButton"
            visible: root.model.showUploadAll
            title: "Upload all"
            iconName: "upload"
            tint: Pelto.blue
            enabled: !root.model.uploadsHeld
            restOpacity: enabled ? 1 : 0.45
            onClicked: root.model.retryAll()
        }
        MvSecondaryButton {
            objectName: "refreshButton"
            title: "Refresh"
            iconName: "refresh-cw"
            onClicked: root.model.refresh()
        }
    }
}
