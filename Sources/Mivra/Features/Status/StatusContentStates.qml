import QtQuick
import Mivra.Kit
import Mivra.Models

// What the status page shows in place of its log: "Loading logs..." until the first page is in,
// the failure with "Retry", the empty block and the no-match line, each with 96 above and below.
Item {
    id: root

    // A ContentState.
    property int contentState: ContentState.Loading
    property string errorText
    property bool canRetry: false
    property string emptyText

    signal retryRequested()

    readonly property color muted: "#8A94A6"

    visible: root.contentState !== ContentState.List
    implicitHeight: loading.visible ? loading.implicitHeight
                  : failure.visible ? failure.implicitHeight
                  : empty.visible ? empty.implicitHeight
                  : noMatch.visible ? noMatch.implicitHeight
                  : 0

    MvText {
        id: loading
        objectName: "statusLoading"
        visible: root.contentState === ContentState.Loading
        width: parent.width
        topPadding: 96
        bottomPadding: 96
        horizontalAlignment: Text.AlignHCenter
        text: "Loading logs..."
        font.pixelSize: 13
        color: root.muted
    }

    // The failure keeps the kit's look: its text in red and "Retry".
    MvContentStates {
        id: failure
        width: parent.width
        contentState: root.contentState === ContentState.Error ? ContentState.Error : ContentState.List
        errorText: root.errorText
        canRetry: root.canRetry
        onRetryRequested: root.retryRequested()
    }

    Column {
        id: empty
        objectName: "statusEmpty"
        visible: root.contentState === ContentState.Empty
        width: parent.width
        topPadding: 96
        bottomPadding: 96
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: MvPalette.gray50

            Lucide {
                anchors.centerIn: parent
                name: "file-text"
                size: 30
                color: MvPalette.gray400
            }
        }

        MvText {
            objectName: "statusEmptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.emptyText
            font.pixelSize: 13
            color: MvPalette.gray500
        }
    }

    MvText {
        id: noMatch
        objectName: "statusNoMatch"
        visible: root.contentState === ContentState.NoMatch
        width: parent.width
        topPadding: 96
        bottomPadding: 96
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "No logs found for the selected filters."
        font.pixelSize: 13
        color: root.muted
    }
}
