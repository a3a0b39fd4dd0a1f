pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit

// The options of one filter: "All", then each label; the chosen one is marked.
Rectangle {
    id: root

    // The filter's labels in their order.
    property var options: []
    property string selected
    signal chosen(string label)

    width: 320
    height: column.implicitHeight + 12
    radius: 8
    color: "white"
    border.width: 1
    border.color: MvPalette.gray200

    SoftShadow {
        z: -1
        anchors.fill: parent
        radius: 8
        blur: 8
        offsetY: 4
        strength: 0.12
    }

    Column {
        id: column
        x: 6
        y: 6
        width: parent.width - 12
        spacing: 2

        Repeater {
            // "" stands for "All".
            model: {
                const all = [""];
                for (const option of root.options)
                    all.push(option);
                return all;
            }
            delegate: FilterOptionRow {
                required property string modelData
                objectName: "option-" + (modelData === "" ? "All" : modelData)
                width: column.width
                label: modelData === "" ? "All" : modelData
                isSelected: modelData === root.selected
                onClicked: root.chosen(modelData)
            }
        }
    }
}
