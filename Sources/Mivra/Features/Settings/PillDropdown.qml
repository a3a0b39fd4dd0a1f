pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// A capsule that opens a menu of options; choosing one reports its value, also
// when it is the one shown. The caller passes the label of its current value.
PointerButtonStyle {
    id: root

    property string label
    property list<choice> options

    signal optionSelected(string value)

    // Only the capsule takes clicks, not its box's corners.
    clicksInShape: true
    focusRadius: height / 2
    leftPadding: 13
    rightPadding: 13
    topPadding: 7
    bottomPadding: 7

    onClicked: menuToggle.toggle()

    PopupToggle {
        id: menuToggle
        button: root
        shown: menu.visible
        onOpenRequested: menu.open()
        onCloseRequested: menu.close()
    }

    contentItem: Row {
        spacing: 7

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: Pelto.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 11
            color: Pelto.secondary
        }
    }

    background: Rectangle {
        radius: height / 2
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    // The menu: as wide as its widest entry, at most `menuHeight` high and kept 8 inside the
    // window (under the capsule, else above it where there is more room there), its list scrolling
    // when taller than that. Keys work as in a menu: it opens with no entry highlighted; Down then
    // highlights the first entry and Up the last, and they move the highlight on, kept in view;
    // a typed letter moves it to the next entry starting with it; Return chooses the highlighted
    // entry (with none it closes the menu) and Escape closes it. Moving the pointer over an entry
    // moves the one highlight there.
    property real menuHeight: 320

    Popup {
        id: menu
        objectName: "pillMenu"

        property int currentIndex: -1
        // Where the pointer was last seen over the menu: a hover where it did not move (the list
        // scrolled under it, the menu opened under it) leaves the highlight where it is.
        property point pointer
        property bool pointerSeen: false
        // The height the window leaves it where it opens (under or above the capsule).
        property real room: root.menuHeight

        function step(delta: int) {
            const count = root.options.length;
            if (count === 0)
                return;
            if (menu.currentIndex < 0)
                menu.currentIndex = delta > 0 ? 0 : count - 1;
            else
                menu.currentIndex = Math.max(0, Math.min(count - 1, menu.currentIndex + delta));
        }

        function typed(text: string) {
            const count = root.options.length;
            const wanted = text.toLocaleLowerCase();
            for (let i = 1; i <= count; ++i) {
                const at = (Math.max(menu.currentIndex, -1) + i) % count;
                if (root.options[at].label.toLocaleLowerCase().startsWith(wanted)) {
                    menu.currentIndex = at;
                    return;
                }
            }
        }

        function choose(index: int) {
            if (index < 0 || index >= root.options.length) {
                menu.close();
                return;
            }
            const value = root.options[index].value;
            menu.close();
            root.optionSelected(value);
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
            // Under the capsule, unless it fits only above it or there is more room above. The
            // entries are measured first: a hidden column has not laid them out yet.
            rows.forceLayout();
            const wanted = Math.min(root.menuHeight,
                                    rows.implicitHeight + menu.topPadding + menu.bottomPadding);
            const place = menuToggle.menuPlace(wanted, 4, menu.margins);
            menu.room = place.height;
            menu.y = place.y;
        }
        // Escape or a click away leaves the keyboard on the capsule, as a menu does.
        onClosed: {
            if (root.visible && root.Window.active && !root.activeFocus)
                root.forceActiveFocus();
        }

        background: Rectangle {
            radius: 8
            color: "white"
            border.color: Pelto.border
        }

        // The menu's one child, whose size the popup takes: not taller than `menuHeight` nor
        // than the room the window leaves it; the list scrolls when its entries are taller.
        Flickable {
            id: list
            objectName: "pillMenuList"
            anchors.fill: parent

            readonly property bool scrolls: list.contentHeight > list.height + 0.5

            implicitWidth: rows.widest + (list.scrolls ? bar.width : 0)
            implicitHeight: Math.min(rows.implicitHeight, Math.min(root.menuHeight, menu.room)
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
                // A printable character typed alone; Escape and the other keys go on.
                const code = event.text.length === 1 ? event.text.charCodeAt(0) : 0;
                if (code > 32 && code !== 127
                        && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                    menu.typed(event.text);
                    event.accepted = true;
                }
            }

            ScrollBar.vertical: ScrollBar {
                id: bar
                policy: list.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Column {
                id: rows

                // The widest entry's own width, at least 160.
                property real widest: 160

                function measure() {
                    let widest = 160;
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
                    model: root.options
                    onItemAdded: rows.measure()
                    onItemRemoved: rows.measure()

                    delegate: PointerButtonStyle {
                        id: entry

                        required property choice modelData
                        required property int index

                        objectName: "option-" + modelData.value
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
                            radius: 6
                            color: entry.index === menu.currentIndex ? Pelto.hover : "transparent"
                        }
                        contentItem: MvText {
                            text: entry.modelData.label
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
}
