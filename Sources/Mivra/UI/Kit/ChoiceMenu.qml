pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// A menu of plain titles that a button opens (its `PopupToggle` places it): as wide as its widest
// entry, at least `minimumWidth`; at most `menuHeight` high and kept 8 inside the window (under
// the button, else above it where there is more room there), its list scrolling when taller than
// that. Keys work as in a menu: it opens with no entry highlighted; Down then highlights the first
// entry and Up the last, and they move the highlight on, kept in view; typing moves it as the
// desktop's menus do (`MenuTypeSelect`); Return chooses the highlighted entry (with none it closes
// the menu) and Escape closes it. Moving the pointer over an entry moves the one highlight there.
Popup {
    id: menu

    required property PopupToggle toggle
    property list<string> titles
    // Each entry's object name, by index; `entryName` for those without one.
    property list<string> entryNames
    property string entryName: "menuEntry"
    property real menuHeight: 320
    property real minimumWidth: 160
    property real cornerRadius: 8
    property real entryRadius: 6
    property color borderColor: Pelto.border
    property color highlightColor: Pelto.hover

    property int currentIndex: -1
    // Where the pointer was last seen over the menu: a hover where it did not move (the list
    // scrolled under it, the menu opened under it) leaves the highlight where it is.
    property point pointer
    property bool pointerSeen: false
    // The height the window leaves it where it opens (under or above the button).
    property real room: menu.menuHeight

    signal chosen(int index)

    function step(delta: int) {
        const count = menu.titles.length;
        if (count === 0)
            return;
        if (menu.currentIndex < 0)
            menu.currentIndex = delta > 0 ? 0 : count - 1;
        else
            menu.currentIndex = Math.max(0, Math.min(count - 1, menu.currentIndex + delta));
    }

    function choose(index: int) {
        if (index < 0 || index >= menu.titles.length) {
            menu.close();
            return;
        }
        menu.close();
        menu.chosen(index);
    }

    // Every entry is one line of the same text style, so all are equally high.
    function reveal(index: int) {
        if (index < 0 || entryRows.count === 0)
            return;
        const height = rows.implicitHeight / entryRows.count;
        const top = index * height;
        if (top + height > list.contentY + list.height)
            list.contentY = top + height - list.height;
        if (top < list.contentY)
            list.contentY = top;
    }

    function pointerMoved(index: int, at: point) {
        const moved = menu.pointerSeen && (at.x !== menu.pointer.x || at.y !== menu.pointer.y);
        menu.pointer = at;
        menu.pointerSeen = true;
        if (moved)
            menu.currentIndex = index;
    }

    padding: 4
    margins: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onCurrentIndexChanged: menu.reveal(menu.currentIndex)
    onAboutToShow: {
        menu.currentIndex = -1;
        menu.pointerSeen = false;
        list.contentY = 0;
        typeSelect.reset();
        // The entries are measured first: a hidden column has not laid them out yet.
        rows.forceLayout();
        const wanted = Math.min(menu.menuHeight,
                                rows.implicitHeight + menu.topPadding + menu.bottomPadding);
        const place = menu.toggle.menuPlace(wanted, 4, menu.margins);
        menu.room = place.height;
        menu.y = place.y;
    }
    // Escape or a click away leaves the keyboard on the button, as a menu does.
    onClosed: {
        const button = menu.toggle.button;
        if (button && button.visible && button.Window.active && !button.activeFocus)
            button.forceActiveFocus();
    }

    MenuTypeSelect { id: typeSelect }

    background: Rectangle {
        radius: menu.cornerRadius
        color: "white"
        border.width: 1
        border.color: menu.borderColor
    }

    // The menu's one child, whose size the popup takes: not taller than `menuHeight` nor than the
    // room the window leaves it; the list scrolls when its entries are taller.
    Flickable {
        id: list
        objectName: "menuList"
        anchors.fill: parent

        readonly property bool scrolls: list.contentHeight > list.height + 0.5

        implicitWidth: rows.widest + (list.scrolls ? bar.width : 0)
        implicitHeight: Math.min(rows.implicitHeight, Math.min(menu.menuHeight, menu.room)
                                                      - menu.topPadding - menu.bottomPadding)
        contentHeight: rows.implicitHeight
        clip: true
        interactive: list.scrolls
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        focus: true
        Keys.onUpPressed: menu.step(-1)
        Keys.onDownPressed: menu.step(1)
        Keys.onReturnPressed: menu.choose(menu.currentIndex)
        Keys.onEnterPressed: menu.choose(menu.currentIndex)
        Keys.onPressed: event => {
            if (typeSelect.isTyping(event.text, event.modifiers)) {
                menu.currentIndex = typeSelect.type(menu.titles, event.text, menu.currentIndex);
                event.accepted = true;
            }
        }

        ScrollBar.vertical: ScrollBar {
            id: bar
            policy: list.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: rows

            // The widest entry's own width, at least `minimumWidth`.
            property real widest: menu.minimumWidth

            function measure() {
                let widest = menu.minimumWidth;
                for (let i = 0; i < entryRows.count; ++i) {
                    const item = entryRows.itemAt(i);
                    if (item)
                        widest = Math.max(widest, item.implicitWidth);
                }
                rows.widest = widest;
            }

            width: list.width - (list.scrolls ? bar.width : 0)

            Repeater {
                id: entryRows
                model: menu.titles
                onItemAdded: rows.measure()
                onItemRemoved: rows.measure()

                delegate: PointerButtonStyle {
                    id: entry

                    required property string modelData
                    required property int index

                    objectName: entry.index < menu.entryNames.length ? menu.entryNames[entry.index]
                                                                     : menu.entryName
                    width: rows.width
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 6
                    bottomPadding: 6
                    focusPolicy: Qt.NoFocus
                    onImplicitWidthChanged: rows.measure()
                    onClicked: menu.choose(entry.index)
                    background: Rectangle {
                        objectName: "optionHighlight"
                        radius: menu.entryRadius
                        color: entry.index === menu.currentIndex ? menu.highlightColor : "transparent"
                    }
                    contentItem: MvText {
                        text: entry.modelData
                        color: Pelto.text
                        font.pixelSize: 13
                        elide: Text.ElideRight
                    }

                    HoverHandler {
                        id: hover
                        onPointChanged: {
                            if (hover.hovered)
                                menu.pointerMoved(entry.index, hover.point.scenePosition);
                        }
                    }
                }
            }
        }
    }
}
