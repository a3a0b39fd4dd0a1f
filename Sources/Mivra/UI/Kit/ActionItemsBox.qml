pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The light-blue box listing every action bullet of a summary once more, with its owner.
Rectangle {
    id: root

    property var actions: []
    property bool seekable: false
    // The recording's length in seconds (0 while unknown): times past it are read again.
    property real durationHint: 0

    signal seekRequested(var seconds)

    implicitHeight: column.implicitHeight + 32
    radius: 8
    color: MvPalette.blue50
    border.width: 1
    border.color: MvPalette.blue100

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Text {
            textFormat: Text.PlainText
            text: "ACTION ITEMS"
            color: MvPalette.blue900
            font.pixelSize: 14
            font.weight: Font.DemiBold
            font.letterSpacing: 0.7
        }

        Column {
            width: parent.width
            spacing: 14

            Repeater {
                model: (root.actions || []).map(bullet => ({
                            bullet: bullet,
                            seekable: root.seekable,
                            durationHint: root.durationHint
                        }))
                onItemAdded: (index, item) => item.seekRequested.connect(root.seekRequested)

                delegate: Item {
                    id: row

                    required property var modelData

                    signal seekRequested(var seconds)

                    // On the text's first baseline: the check box ends on it (drawn 2 lower).
                    readonly property real firstBaseline: Math.max(text.baselineOffset, box.height)

                    width: parent ? parent.width : 0
                    implicitHeight: Math.max(text.y + text.implicitHeight, row.firstBaseline)

                    SummaryCheckbox {
                        id: box
                        objectName: "actionsBoxCheckbox"
                        y: row.firstBaseline - box.height
                        isChecked: false
                        isEnabled: false
                    }

                    SummaryBulletText {
                        id: text
                        x: 28
                        y: row.firstBaseline - text.baselineOffset
                        width: row.width - 28
                        bullet: row.modelData.bullet
                        showOwner: true
                        seekable: row.modelData.seekable
                        durationHint: row.modelData.durationHint
                        onSeekRequested: seconds => row.seekRequested(seconds)
                    }
                }
            }
        }
    }
}
