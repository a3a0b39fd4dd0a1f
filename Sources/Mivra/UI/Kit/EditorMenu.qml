pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// The pop-up of the notes editor's slash and mention menus. Header entries are disabled,
// separators draw a line. Keys work as in a menu: Up and Down move the highlight, typed letters
// move it to the first entry starting with them, Return chooses it, Escape closes the menu.
Popup {
    id: root

    property list<editorMenuEntry> entries
    property int currentIndex: -1
    // What makes typed letters pick an entry.
    property MarkdownEditorController controller: null

    // An insertion or mention was chosen (its value), or an ask entry (its prompt).
    signal inserted(string value)
    signal asked(string prompt)

    function choosable(index: int): bool {
        return index >= 0 && index < root.entries.length && root.entries[index].choosable;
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
        if (entry.asks)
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
        Keys.onPressed: event => {
            if (root.controller && root.controller.isMenuTyping(event.text, event.modifiers)) {
                root.currentIndex = root.controller.typeInMenu(root.entries, event.text, root.currentIndex);
                event.accepted = true;
            }
        }
        Keys.onUpPressed: root.step(-1)
        Keys.onDownPressed: root.step(1)
        Keys.onReturnPressed: root.choose(root.currentIndex)
        Keys.onEnterPressed: root.choose(root.currentIndex)

        Repeater {
            model: root.entries
            onItemAdded: (index, item) => item.chosen.connect(root.choose)

            delegate: EditorMenuEntry {
                required property editorMenuEntry modelData
                required index

                objectName: "menuEntry" + index
                width: 300
                entry: modelData
                current: index === root.currentIndex
            }
        }
    }
}
