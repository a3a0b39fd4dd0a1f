pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Models

// The light-blue box under the live summary listing its action items once more, each with its
// owner. The items can be ticked off only once the meeting is done, so the boxes are drawn off.
Rectangle {
    id: root

    // The action items (text and owner).
    property TypedListModel items

    implicitHeight: column.implicitHeight + 32
    height: implicitHeight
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

        MvText {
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
                model: root.items
                delegate: Item {
                    id: row

                    required property string text
                    required property string owner

                    width: parent ? parent.width : 0
                    implicitHeight: Math.max(label.implicitHeight, 16)

                    Rectangle {
                        y: 3
                        width: 16
                        height: 16
                        radius: 4
                        color: "transparent"
                        border.width: 1
                        border.color: MvPalette.gray300
                        opacity: 0.5
                    }
                    MvText {
                        id: label
                        x: 28
                        width: row.width - 28
                        text: (row.owner !== "" ? row.owner + " — " : "") + row.text
                        color: MvPalette.gray700
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
