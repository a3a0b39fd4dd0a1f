pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The bullets of one kind inside a summary section, labelled when the section has several kinds.
Column {
    id: root

    // The bullets' kind and the bullets (the summary's own records).
    property string kind
    property var bullets: []
    // The section has several kinds: the group is labelled, its rows are not.
    property bool several: false
    property bool seekable: false
    property bool toggleable: false
    property bool openable: false
    // The recording's length in seconds (0 while unknown).
    property real durationHint: 0
    // What scrolls the block, when the host has one: rows past the first are then made only
    // while the end of what is built lies less than a view's height below what it shows.
    property Flickable flickable: null

    // A long list is built over the next frames, a few rows at a time: each turn builds rows
    // until it has taken a few milliseconds (a bullet can take several to lay out), so the window
    // keeps answering while the rest is laid out. A row exists only once built: the list of built
    // rows grows, so the rows already there stay as they are.
    readonly property int firstRows: 3
    readonly property int turnMs: 6

    signal seekRequested(var seconds)
    signal toggleActionRequested(var item)
    signal openActionRequested(var item)

    spacing: 6

    Text {
        objectName: "groupLabel"
        textFormat: Text.PlainText
        visible: root.several
        text: SummaryViewRules.kindLook(root.kind).label.toUpperCase()
        color: MvPalette.gray500
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
    }

    // The rows built so far, by place; a new list of bullets keeps as many built as it has.
    ListModel {
        id: builtRows
    }

    function buildUpTo(count) {
        const target = Math.min(count, root.bullets.length);
        while (builtRows.count < target)
            builtRows.append({});
    }

    onBulletsChanged: {
        if (builtRows.count > root.bullets.length)
            builtRows.remove(root.bullets.length, builtRows.count - root.bullets.length);
        root.buildUpTo(root.firstRows);
    }
    Component.onCompleted: root.buildUpTo(root.firstRows)

    // A turn a frame, once the frame laid the last turn's rows out: each takes on only the rows
    // built since the last.
    BuildAhead {
        flickable: root.flickable
        target: rows
        more: builtRows.count < root.bullets.length
        onReached: {
            const started = Date.now();
            do {
                root.buildUpTo(builtRows.count + 1);
            } while (builtRows.count < root.bullets.length && Date.now() - started < root.turnMs);
        }
    }

    Column {
        id: rows
        objectName: "groupRows"
        width: root.width
        spacing: 14

        Repeater {
            model: builtRows

            delegate: SummaryBulletRow {
                required property int index

                width: parent ? parent.width : 0
                bullet: root.bullets[index]
                kind: root.kind
                several: root.several
                seekable: root.seekable
                toggleable: root.toggleable
                openable: root.openable
                durationHint: root.durationHint
                onSeekRequested: seconds => root.seekRequested(seconds)
                onToggleActionRequested: item => root.toggleActionRequested(item)
                onOpenActionRequested: item => root.openActionRequested(item)
            }
        }
    }
}
