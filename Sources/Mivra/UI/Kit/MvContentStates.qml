import QtQuick
import Mivra.Kit
import Mivra.Models

// What a screen shows in place of its list, from its model's content state: a spinner (with an
// optional caption) while the first load runs, the failure with "Retry", the empty block and the
// no-match block. Nothing shows for a list. A screen with an empty state of its own sets
// `customEmpty` and shows it while `empty` is true.
Item {
    id: root

    // A ContentState.
    property int contentState: ContentState.Loading
    property string loadingText
    property string errorText
    // Whether the failure offers "Retry" (retryRequested).
    property bool canRetry: false
    property string emptyIcon: "inbox"
    property string emptyTitle
    property string emptyMessage
    property bool customEmpty: false
    property string noMatchIcon: "search"
    property string noMatchTitle
    property string noMatchMessage

    signal retryRequested()

    readonly property bool loading: root.contentState === ContentState.Loading
    readonly property bool failed: root.contentState === ContentState.Error
    readonly property bool empty: root.contentState === ContentState.Empty
    readonly property bool noMatch: root.contentState === ContentState.NoMatch

    visible: root.contentState !== ContentState.List
    implicitHeight: root.loading ? loadingBlock.implicitHeight
                  : root.failed ? errorBlock.implicitHeight
                  : root.noMatch || (root.empty && !root.customEmpty) ? emptyBlock.implicitHeight
                  : 0

    Column {
        id: loadingBlock
        objectName: "contentLoading"
        visible: root.loading
        width: parent.width
        topPadding: 48
        bottomPadding: 48
        spacing: 12

        MvSpinner {
            size: MvControlSize.regularSpinner
            anchors.horizontalCenter: parent.horizontalCenter
            running: root.visible && root.loading
        }
        MvText {
            visible: root.loadingText !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.loadingText
            font.pixelSize: 13
            color: Pelto.secondary
        }
    }

    Column {
        id: errorBlock
        objectName: "contentError"
        visible: root.failed
        width: parent.width
        topPadding: 48
        bottomPadding: 48
        spacing: 14

        MvText {
            objectName: "contentErrorText"
            width: Math.min(implicitWidth, 420, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.errorText
            font.pixelSize: 13
            color: Pelto.red
        }
        MvSecondaryButton {
            objectName: "contentRetry"
            visible: root.canRetry
            anchors.horizontalCenter: parent.horizontalCenter
            title: "Retry"
            iconName: "refresh-cw"
            onClicked: root.retryRequested()
        }
    }

    MvEmptyState {
        id: emptyBlock
        objectName: root.noMatch ? "contentNoMatch" : "contentEmpty"
        visible: root.noMatch || (root.empty && !root.customEmpty)
        width: parent.width
        icon: root.noMatch ? root.noMatchIcon : root.emptyIcon
        title: root.noMatch ? root.noMatchTitle : root.emptyTitle
        // Read only while it shows: a no-match message may follow every keystroke of a search.
        message: !visible ? "" : root.noMatch ? root.noMatchMessage : root.emptyMessage
    }
}
