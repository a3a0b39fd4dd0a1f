pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mivra.Kit
import Mivra.LiveViews

// The live transcript as speaker groups: follows the newest line while no search runs, shows the
// empty state before the first words and the no-results state when a search keeps nothing.
Item {
    id: root

    required property TranscriptGroupsModel groups

    readonly property bool searching: root.groups.searchQuery.trim() !== ""

    ListView {
        id: list
        objectName: "transcriptList"
        anchors.fill: parent
        clip: true
        spacing: 22
        // Under the last row the list's end mark (a row gap and a 1-pt strip), then the padding.
        readonly property real endMark: list.spacing + 1
        topMargin: 16
        bottomMargin: list.endMark + 16
        leftMargin: 16
        rightMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        model: root.groups
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: TranscriptGroupRow {
            width: list.width - list.leftMargin - list.rightMargin
            searching: root.searching
        }
    }

    // To the end once the new rows are laid out.
    Timer {
        id: follow
        interval: 0
        onTriggered: {
            // The last rows are laid out first; then the end mark's bottom meets the list's, the
            // padding under it left for the scroll end.
            list.positionViewAtEnd()
            list.contentY = Math.max(list.originY + list.contentHeight + list.endMark - list.height,
                                     list.originY - list.topMargin)
        }
    }
    Connections {
        target: root.groups
        function onFollowRequested() {
            follow.restart()
        }
    }

    Rectangle {
        objectName: "transcriptEmptyState"
        visible: !root.groups.hasLines
        x: 16
        y: 16
        width: root.width - 32
        height: emptyColumn.implicitHeight + 36
        radius: 14
        color: Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g, MvPalette.blue50.b, 0.55)
        border.width: 1
        border.color: MvPalette.blue100

        Column {
            id: emptyColumn
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 4

            MvText {
                width: parent.width
                text: "Listening for the first words"
                color: MvPalette.gray900
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            MvSpacedText {
                objectName: "emptyStateHint"
                width: parent.width
                text: "Live transcript lines stream here as people start talking."
                color: MvPalette.gray500
                font.pixelSize: 13
                wrapMode: Text.Wrap
                lineSpacing: 3
            }
        }
    }

    Rectangle {
        objectName: "transcriptNoResults"
        visible: root.groups.hasLines && root.groups.count === 0
        x: 16
        y: 16
        width: root.width - 32
        height: noResults.implicitHeight + 64
        radius: 12
        color: MvPalette.slate50

        MvText {
            id: noResults
            anchors.centerIn: parent
            text: "No live transcript matches found."
            color: MvPalette.slate500
            font.pixelSize: 13
        }
    }
}
