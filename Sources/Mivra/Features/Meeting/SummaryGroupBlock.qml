pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The bullets of one kind inside a summary section, labelled when the section has several kinds.
Column {
    id: root

    // {kind, bullets, several, seekable, toggleable, openable, durationHint}
    property var group: ({})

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

    Column {
        width: root.width
        spacing: 14

        Repeater {
            model: (root.group.bullets || []).map(bullet => ({
                        bullet: bullet,
                        kind: root.group.kind,
                        several: root.group.several === true,
                        seekable: root.group.seekable === true,
                        toggleable: root.group.toggleable === true,
                        openable: root.group.openable === true,
                        durationHint: root.group.durationHint
                    }))
            onItemAdded: (index, item) => {
                item.seekRequested.connect(root.seekRequested);
                item.toggleActionRequested.connect(root.toggleActionRequested);
                item.openActionRequested.connect(root.openActionRequested);
            }

            delegate: SummaryBulletRow {
                required property var modelData

                width: parent ? parent.width : 0
                row: modelData
            }
        }
    }
}
