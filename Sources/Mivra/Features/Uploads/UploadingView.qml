pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Uploads

// The uploads page: the recordings that wait for the service, a card each, newest first, with
// "Upload all", "Refresh" and a confirmation before a recording is deleted. Everything comes from
// the page model over the pending uploads and the recorder the window hands in.
Item {
    id: root

    required property PendingUploads uploads
    required property Recorder recorder
    readonly property UploadsPageModel model: pageModel
    readonly property real contentWidth: Math.min(820, Math.max(0, width - 56))

    UploadsPageModel {
        id: pageModel
        uploads: root.uploads
        recorder: root.recorder
    }
    Component.onCompleted: pageModel.refresh()

    Rectangle {
        anchors.fill: parent
        color: Pelto.canvas
    }

    // The page scrolls as one list: the header, the banner and the loading or empty state above
    // the cards, which are built only while they are on screen.
    ListView {
        id: flick
        objectName: "uploadsList"
        anchors.fill: parent
        clip: true
        topMargin: head.height
        bottomMargin: 28
        // At the top the header shows whole, also when it grows (the banner comes).
        property bool atTop: true
        onContentYChanged: flick.atTop = flick.contentY <= flick.originY - flick.topMargin + 0.5
        onTopMarginChanged: if (flick.atTop) flick.contentY = flick.originY - flick.topMargin
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        model: pageModel.rows

        // The blocks above the cards, always above the first one wherever the list puts it.
        Column {
            id: head
            objectName: "uploadsHead"
            parent: flick.contentItem
            y: flick.originY - head.height
            x: (flick.width - root.contentWidth) / 2
            width: root.contentWidth
            topPadding: 28
            spacing: 22
            // The gap to the first card is the column's spacing, as between its own blocks.
            bottomPadding: pageModel.count > 0 ? 22 : 0

            UploadsHeader {
                objectName: "uploadsHeader"
                width: parent.width
                model: pageModel
            }
            Rectangle {
                objectName: "heldBanner"
                visible: pageModel.heldHint !== "" && pageModel.count > 0
                width: parent.width
                height: bannerRow.implicitHeight + 22
                radius: 10
                color: MvPalette.amber50
                border.width: 1
                border.color: Qt.rgba(MvPalette.amber200.r, MvPalette.amber200.g,
                                      MvPalette.amber200.b, 0.7)
                Row {
                    id: bannerRow
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: pageModel.heldIcon
                        size: 14
                        color: Pelto.amber
                    }
                    MvText {
                        objectName: "heldHint"
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.contentWidth - 52
                        text: pageModel.heldHint
                        font.pointSize: 12.5 * 0.75
                        font.weight: Font.Medium
                        color: Pelto.text
                        wrapMode: Text.Wrap
                    }
                }
            }
            // A folder or side file that could not be read, named, with what to do, above the
            // cards; without cards it is the page's failure below.
            MvText {
                objectName: "uploadsProblem"
                visible: text !== "" && pageModel.contentState !== ContentState.Error
                width: parent.width
                text: pageModel.problem
                font.pixelSize: 13
                color: Pelto.red
                wrapMode: Text.Wrap
            }
            // The loading and empty blocks stand 72 clear above and below: the kit's states
            // bring 48 of it.
            Item {
                visible: states.visible
                width: parent.width
                height: states.implicitHeight + 48
                MvContentStates {
                    id: states
                    objectName: "uploadStates"
                    y: 24
                    width: parent.width
                    contentState: pageModel.contentState
                    loadingText: "Checking local recordings…"
                    errorText: pageModel.problem
                    emptyIcon: "upload"
                    emptyTitle: "Nothing to upload"
                    emptyMessage: "Failed or interrupted recordings land here until you upload or delete them. They only live on this computer."
                }
            }
        }

        delegate: PendingUploadRow {
            x: (flick.width - root.contentWidth) / 2
            width: root.contentWidth
            onUploadClicked: pageModel.retry(reviewUriId)
            onDeleteClicked: pageModel.askDelete(reviewUriId)
        }
    }

    DeleteRecordingDialog {
        objectName: "deleteDialog"
        anchors.fill: parent
        visible: pageModel.pendingDeleteId !== ""
        onConfirmed: pageModel.confirmDelete()
        onCancelled: pageModel.cancelDelete()
    }
}
