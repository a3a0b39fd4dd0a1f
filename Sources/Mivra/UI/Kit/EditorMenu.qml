pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// The pop-up of the notes editor's slash and mention menus. Header entries are disabled,
// separators draw a line. It is placed inside its window (`place`): under the typed character,
// else above it, else where there is more room, its list scrolling when taller than that room.
// Keys work as in a menu: it opens with no entry highlighted; Down then highlights the first entry
// and Up the last, and they move the highlight on (kept in view); typed letters move it to the
// first entry starting with them; Return chooses the highlighted entry, or closes the menu when
// none is; Escape closes the menu. The pointer moving over an entry moves the one highlight there. The menu is as wide as its widest entry; titles are
// cut only in a window too narrow for them. Closing without a choice gives the keyboard back.
Popup {
    id: root

    property list<editorMenuEntry> entries
    property int currentIndex: -1
    // What makes typed letters pick an entry, and where the menu goes.
    property MarkdownEditorController controller: null
    // Where the pointer was last seen over the menu. A hover where the pointer did not move (the
    // list scrolled under it, the menu opened under it) leaves the highlight where it is.
    property point pointer
    property bool pointerSeen: false
    // Where the keyboard goes back when the menu closes without a choice.
    property Item returnFocusTo: null

    // An insertion or mention was chosen (its value), or an ask entry (its prompt).
    signal inserted(string value)
    signal asked(string prompt)

    function choosable(index: int): bool {
        return index >= 0 && index < root.entries.length && root.entries[index].choosable;
    }

    function step(delta: int) {
        const from = root.currentIndex < 0 && delta < 0 ? root.entries.length : root.currentIndex;
        for (let i = from + delta; i >= 0 && i < root.entries.length; i += delta) {
            if (root.choosable(i)) {
                root.currentIndex = i;
                return;
            }
        }
    }

    // Return: the highlighted entry; with none, the menu closes and the typed character stays.
    function chooseHighlighted() {
        if (root.choosable(root.currentIndex))
            root.choose(root.currentIndex);
        else
            root.close();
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

    // Places the menu for the typed character at `character` (in the parent's coordinates) in a
    // window of `window` size; the entries are set first.
    function place(character: rect, window: size) {
        // As wide as the widest entry; narrower only in a narrower window, where the titles are
        // cut. The rows take that width before they are measured: a column leaves out rows
        // without width.
        let widest = 0;
        for (let i = 0; i < entryRows.count; ++i)
            widest = Math.max(widest, (entryRows.itemAt(i) as EditorMenuEntry).naturalWidth);
        root.width = widest + root.leftPadding + root.rightPadding;
        rows.forceLayout();
        list.contentY = 0;
        const natural = Qt.size(root.width,
                                rows.implicitHeight + root.topPadding + root.bottomPadding);
        const at = root.parent.mapToItem(null, character);
        let spot = root.controller.menuPlacement(at, natural, window);
        // A list that scrolls gives its bar room beside the titles.
        if (spot.height < natural.height)
            spot = root.controller.menuPlacement(at, Qt.size(natural.width + bar.implicitWidth,
                                                             natural.height), window);
        const topLeft = root.parent.mapFromItem(null, spot.x, spot.y);
        root.x = topLeft.x;
        root.y = topLeft.y;
        root.width = spot.width;
        root.height = spot.height;
    }

    // Scrolls the list so that the entry shows, with the headers and separators just above it.
    function reveal(index: int) {
        const item = entryRows.itemAt(index);
        if (!item)
            return;
        let top = item.y;
        for (let i = index - 1; i >= 0 && !root.choosable(i); --i)
            top = entryRows.itemAt(i).y;
        const bottom = item.y + item.height;
        if (bottom > list.contentY + list.height)
            list.contentY = bottom - list.height;
        if (top < list.contentY)
            list.contentY = top;
    }

    function pointerMoved(index: int, at: point) {
        const moved = root.pointerSeen && (at.x !== root.pointer.x || at.y !== root.pointer.y);
        root.pointer = at;
        root.pointerSeen = true;
        if (moved && root.choosable(index))
            root.currentIndex = index;
    }

    padding: 5
    // Kept inside the window, also when the window shrinks while the menu is open.
    margins: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onCurrentIndexChanged: root.reveal(root.currentIndex)
    // Escape or a click away leaves the typing where it was: in a plain window nothing else
    // would take the keyboard back from the closed menu.
    onClosed: {
        const item = root.returnFocusTo;
        if (item && item.visible && item.Window.active)
            item.forceActiveFocus();
    }
    onOpened: {
        root.pointerSeen = false;
        root.currentIndex = -1;
    }

    background: Rectangle {
        radius: 8
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    // The menu's one child: the popup takes its size from it.
    Flickable {
        id: list
        objectName: "editorMenuList"
        anchors.fill: parent
        readonly property bool scrolls: list.contentHeight > list.height + 0.5
        implicitHeight: rows.implicitHeight
        contentHeight: rows.implicitHeight
        clip: true
        // Only a list taller than its room scrolls (by the wheel, the bar or a drag).
        interactive: list.scrolls
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        focus: true
        Keys.onPressed: event => {
            if (root.controller && root.controller.isMenuTyping(event.text, event.modifiers)) {
                root.currentIndex = root.controller.typeInMenu(root.entries, event.text, root.currentIndex);
                event.accepted = true;
            }
        }
        Keys.onUpPressed: root.step(-1)
        Keys.onDownPressed: root.step(1)
        Keys.onReturnPressed: root.chooseHighlighted()
        Keys.onEnterPressed: root.chooseHighlighted()

        ScrollBar.vertical: ScrollBar {
            id: bar
            policy: list.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: rows
            width: list.width - (list.scrolls ? bar.width : 0)

            Repeater {
                id: entryRows
                model: root.entries
                onItemAdded: (index, item) => {
                    const row = item as EditorMenuEntry;
                    row.chosen.connect(root.choose);
                    row.pointed.connect(root.pointerMoved);
                }

                delegate: EditorMenuEntry {
                    required property editorMenuEntry modelData
                    required index

                    objectName: "menuEntry" + index
                    width: rows.width
                    entry: modelData
                    current: index === root.currentIndex
                }
            }
        }
    }
}
