pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// The pop-up of the notes editor's slash and mention menus. Entries are maps {title, kind, value,
// tooltip}; "header" entries are disabled, "separator" entries draw a line. Up, Down and Return
// work as in a menu.
Popup {
    id: root

    property var entries: []
    property int currentIndex: -1

    // An "insert" or "item" entry was chosen (its value), or an "ask" entry (its prompt).
    signal inserted(string value)
    signal asked(string prompt)

    function choosable(index: int): bool {
        const entry = root.entries[index];
        return entry !== undefined && (entry.kind === "insert" || entry.kind === "item" || entry.kind === "ask");
    }

    function step(delta: int) {
        for (let i = root.currentIndex + delta; i >= 0 && i < root.entries.length; i += delta) {
            if (root.choosable(i)) {
                root.currentIndex = i;
                return;
            }
        }
    }

    function choose(index: int) {
        if (!root.choosable(index))
            return;
        const entry = root.entries[index];
        root.close();
        if (entry.kind === "ask")
            root.asked(entry.value);
        else
            root.inserted(entry.value);
    }

    padding: 5
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        root.currentIndex = -1;
        root.step(1);
    }

    background: Rectangle {
        radius: 8
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    contentItem: Column {
        objectName: "editorMenuList"
        width: 300
        focus: true
        Keys.onUpPressed: root.step(-1)
        Keys.onDownPressed: root.step(1)
        Keys.onReturnPressed: root.choose(root.currentIndex)
        Keys.onEnterPressed: root.choose(root.currentIndex)

        Repeater {
            model: root.entries.map((entry, index) => ({
                        title: entry.title,
                        kind: entry.kind,
                        tooltip: entry.tooltip || "",
                        index: index,
                        current: index === root.currentIndex
                    }))
            onItemAdded: (index, item) => item.chosen.connect(root.choose)

            delegate: EditorMenuEntry {
                required property var modelData

                objectName: "menuEntry" + modelData.index
                width: 300
                entry: modelData
            }
        }
    }
}
