import QtQuick
import QtQuick.Controls.Basic

// The pop-up of the notes editor's slash and mention menus. Entries are maps {title, kind, value,
// tooltip}; "header" entries are disabled, "separator" entries draw a line.
Popup {
    id: root

    property var entries: []

    // An "insert" or "item" entry was chosen (its value), or an "ask" entry (its prompt).
    signal inserted(string value)
    signal asked(string prompt)

    function choose(entry: var) {
        root.close();
        if (entry.kind === "ask")
            root.asked(entry.value);
        else
            root.inserted(entry.value);
    }

    padding: 5
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 8
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    contentItem: ListView {
        id: list
        objectName: "editorMenuList"
        implicitWidth: 300
        implicitHeight: contentHeight
        model: root.entries
        interactive: false
        focus: true
        keyNavigationEnabled: true
        currentIndex: 0
        highlightFollowsCurrentItem: true

        signal chosen(var entry)
        onChosen: entry => root.choose(entry)

        Keys.onReturnPressed: {
            const entry = root.entries[list.currentIndex];
            if (entry && (entry.kind === "insert" || entry.kind === "item" || entry.kind === "ask"))
                list.chosen(entry);
        }

        delegate: Item {
            id: row

            required property var modelData
            required property int index

            readonly property bool choosable: row.modelData.kind === "insert" || row.modelData.kind === "item"
                                              || row.modelData.kind === "ask"

            objectName: "menuEntry" + row.index
            width: ListView.view ? ListView.view.width : 0
            height: row.modelData.kind === "separator" ? 9 : 28

            Rectangle {
                anchors.fill: parent
                radius: 6
                visible: row.choosable && (hover.hovered || (row.ListView.view && row.ListView.view.currentIndex === row.index))
                color: Pelto.hover
            }

            Rectangle {
                visible: row.modelData.kind === "separator"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Pelto.border
            }

            Text {
                visible: row.modelData.kind !== "separator"
                anchors.verticalCenter: parent.verticalCenter
                x: row.modelData.kind === "item" ? 22 : 10
                width: parent.width - x - 10
                text: row.modelData.title
                elide: Text.ElideRight
                color: row.modelData.kind === "header" ? Pelto.muted : Pelto.text
                font.pointSize: 13 * 0.75
                font.weight: row.modelData.kind === "header" ? Font.DemiBold : Font.Normal
            }

            HoverHandler {
                id: hover
                enabled: row.choosable
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                enabled: row.choosable
                onTapped: row.ListView.view.chosen(row.modelData)
            }

            ToolTip.visible: hover.hovered && row.modelData.tooltip !== ""
            ToolTip.text: row.modelData.tooltip
            ToolTip.delay: 600
        }
    }
}
