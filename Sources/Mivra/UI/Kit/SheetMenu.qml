pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mivra.Kit

// A pull-down of a form (a sheet, a panel): a white field box with the current choice and a chevron; the list of
// choices ([{value, label}]) opens below it, the current one checked when `checks` is set.
PointerButtonStyle {
    id: root
    focusRadius: 12

    property string shownText
    // Choices as `choice` values or as maps with the same fields (the meeting panel's lists).
    property var options: []
    property string current
    property bool checks: true
    // The box follows its text's own line (padded 11 above and below) instead of a 20-high
    // content; `wraps` lets the text run over more lines instead of eliding it.
    property bool fitsText: false
    property bool wraps: false

    signal chosen(string value)

    leftPadding: 14
    rightPadding: 14
    topPadding: 11
    bottomPadding: 11
    onClicked: popupToggle.toggle()

    PopupToggle {
        id: popupToggle
        button: root
        shown: popup.visible
        onOpenRequested: popup.open()
        onCloseRequested: popup.close()
    }

    // Between the text and the chevron a flexible space, the default spacing on each side.
    MvFlexibleSpace { id: chevronSpace; spacing: 8 }
    // No ids inside: the content stays a deferred assignment. The text is the first child.
    contentItem: Item {
        implicitHeight: !root.fitsText && !root.wraps ? 20
                        : children.length > 0 ? children[0].implicitHeight : 0
        MvText {
            objectName: "sheetMenuText"
            anchors.verticalCenter: parent.verticalCenter
            width: chevronSpace.room(parent.width, 14)
            text: root.shownText
            elide: root.wraps ? Text.ElideNone : Text.ElideRight
            wrapMode: root.wraps ? Text.Wrap : Text.NoWrap
            color: root.enabled ? MvPalette.gray900 : MvPalette.gray400
            font.pixelSize: 14
        }
        Lucide {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 14
            color: MvPalette.gray400
        }
    }
    background: Rectangle {
        radius: 12
        color: "white"
        border.width: 1
        border.color: MvPalette.gray200
    }

    // The list: at most `menuHeight` high and kept 8 inside the window (under the box, else above
    // it where there is more room there), scrolling when its choices are taller. Opened from the
    // keyboard, Tab walks the choices and Space or Return takes one; Down and Up move on (from
    // none, to the first or the last), a typed letter to the next choice starting with it, and
    // Escape closes it.
    property real menuHeight: 320

    Popup {
        id: popup
        objectName: "sheetMenuPopup"

        // The height the window leaves it where it opens (under or above the box).
        property real room: root.menuHeight
        // The choice that has the keyboard; -1: none.
        property int focusedIndex: -1

        function focusChoice(index: int) {
            const row = choiceRows.itemAt(Math.max(0, Math.min(choiceRows.count - 1, index)));
            if (row)
                row.forceActiveFocus(Qt.TabFocusReason);
        }

        function reveal(row: Item) {
            if (row.y + row.height > choices.contentY + choices.height)
                choices.contentY = row.y + row.height - choices.height;
            if (row.y < choices.contentY)
                choices.contentY = row.y;
        }

        function choose(index: int) {
            if (index < 0 || index >= choiceRows.count)
                return;
            const value = root.options[index].value;
            popup.close();
            root.chosen(value);
        }

        width: root.width
        padding: 0
        margins: 8
        focus: true
        background: Item {}
        onAboutToShow: {
            choices.contentY = 0;
            typeSelect.reset();
            column.forceLayout();
            const wanted = Math.min(root.menuHeight, column.implicitHeight + 18);
            const place = popupToggle.menuPlace(wanted, 4, popup.margins);
            popup.room = place.height;
            popup.y = place.y;
        }

        MenuTypeSelect { id: typeSelect }

        DropdownPanel {
            panelWidth: popup.width

            Flickable {
                id: choices
                objectName: "sheetMenuList"

                readonly property bool scrolls: choices.contentHeight > choices.height + 0.5

                width: popup.width - 10
                height: Math.max(0, Math.min(column.implicitHeight,
                                             Math.min(root.menuHeight, popup.room) - 18))
                contentHeight: column.implicitHeight
                clip: true
                interactive: choices.scrolls
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                focus: true
                // Keys a choice does not take itself come here.
                Keys.onDownPressed: popup.focusChoice(popup.focusedIndex < 0 ? 0 : popup.focusedIndex + 1)
                Keys.onUpPressed: popup.focusChoice(popup.focusedIndex < 0 ? choiceRows.count - 1
                                                                           : popup.focusedIndex - 1)
                Keys.onReturnPressed: popup.choose(popup.focusedIndex)
                Keys.onEnterPressed: popup.choose(popup.focusedIndex)
                Keys.onPressed: event => {
                    if (!typeSelect.isTyping(event.text, event.modifiers))
                        return;
                    const titles = [];
                    for (let i = 0; i < choiceRows.count; ++i)
                        titles.push(root.options[i].label);
                    const at = typeSelect.type(titles, event.text, popup.focusedIndex);
                    if (at >= 0)
                        popup.focusChoice(at);
                    event.accepted = true;
                }

                ScrollBar.vertical: ScrollBar {
                    id: bar
                    policy: choices.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                Column {
                    id: column
                    width: choices.width - (choices.scrolls ? bar.width : 0)

                    Repeater {
                        id: choiceRows
                        model: root.options
                        delegate: DropdownMenuRow {
                            id: choiceRow
                            required property var modelData
                            required property int index
                            width: column.width
                            label: modelData.label
                            iconName: root.checks && modelData.value === root.current ? "check" : ""
                            onActiveFocusChanged: {
                                if (choiceRow.activeFocus) {
                                    popup.focusedIndex = choiceRow.index;
                                    popup.reveal(choiceRow);
                                } else if (popup.focusedIndex === choiceRow.index) {
                                    popup.focusedIndex = -1;
                                }
                            }
                            onClicked: popup.choose(choiceRow.index)
                        }
                    }
                }
            }
        }
    }
}
