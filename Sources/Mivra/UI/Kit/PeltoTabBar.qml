import QtQuick

// A row of text tabs with an underline under the selected one. `tabs` is a list of
// {value, title}; a click writes the tab's value to `selection` and reports it.
Row {
    id: root

    property var tabs: []
    property var selection
    property color accent: Pelto.blue

    signal selected(var value)

    spacing: 26

    Repeater {
        model: root.tabs

        delegate: PointerButtonStyle {
            id: tab

            required property var modelData
            required property int index

            readonly property bool isSelected: tab.modelData.value === root.selection

            objectName: "tab" + tab.index
            implicitWidth: column.implicitWidth
            implicitHeight: column.implicitHeight

            onClicked: {
                root.selection = tab.modelData.value;
                root.selected(tab.modelData.value);
            }

            contentItem: Column {
                id: column
                spacing: 7

                Text {
                    text: tab.modelData.title
                    font.pointSize: 13.5 * 0.75
                    font.weight: tab.isSelected ? Font.DemiBold : Font.Medium
                    color: !tab.isSelected ? Pelto.secondary
                                           : (Qt.colorEqual(root.accent, Pelto.blue) ? Pelto.blue : Pelto.text)
                }

                Rectangle {
                    objectName: "tabBar"
                    width: parent.width
                    height: 2.5
                    radius: 1.25
                    color: tab.isSelected ? root.accent : "transparent"
                }
            }
        }
    }
}
