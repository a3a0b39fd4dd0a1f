pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The bullets of one kind inside a summary section, labelled when the section has several kinds.
Column {
    id: root

    // {kind, bullets, several, seekable, toggleable, openable, durationHint}
    property var group: ({})

    // A long list is built over the next frames, a few rows at a time: each turn builds rows
    // until it has taken a few milliseconds (a bullet can take several to lay out), so the window
    // keeps answering while the rest is laid out. A row not built yet takes no room.
    property int builtRows: root.firstRows
    readonly property int firstRows: 3
    readonly property int turnMs: 6
    readonly property var rows: (root.group.bullets || []).map(bullet => ({
                bullet: bullet,
                kind: root.group.kind,
                several: root.group.several === true,
                seekable: root.group.seekable === true,
                toggleable: root.group.toggleable === true,
                openable: root.group.openable === true,
                durationHint: root.group.durationHint
            }))

    signal seekRequested(var seconds)
    signal toggleActionRequested(var item)
    signal openActionRequested(var item)

    spacing: 6

    Text {
        objectName: "groupLabel"
        textFormat: Text.PlainText
        visible: root.group.several === true
        text: KitLogic.kindMeta(root.group.kind).label.toUpperCase()
        color: MvPalette.gray500
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
    }

    // A turn a frame: each frame takes on only the rows built since the last.
    Timer {
        interval: 16
        repeat: true
        running: root.builtRows < root.rows.length
        onTriggered: {
            const started = Date.now();
            do {
                root.builtRows += 1;
            } while (root.builtRows < root.rows.length && Date.now() - started < root.turnMs);
        }
    }

    Column {
        width: root.width
        spacing: 14

        Repeater {
            model: root.rows

            // Each row holds its bullet only once built.
            delegate: Item {
                id: rowHolder
                required property var modelData
                required property int index
                readonly property bool built: rowHolder.index < root.builtRows

                width: parent ? parent.width : 0
                height: childrenRect.height
                visible: rowHolder.built

                Repeater {
                    model: rowHolder.built ? 1 : 0
                    delegate: SummaryBulletRow {
                        width: rowHolder.width
                        row: rowHolder.modelData
                        onSeekRequested: seconds => root.seekRequested(seconds)
                        onToggleActionRequested: item => root.toggleActionRequested(item)
                        onOpenActionRequested: item => root.openActionRequested(item)
                    }
                }
            }
        }
    }
}
