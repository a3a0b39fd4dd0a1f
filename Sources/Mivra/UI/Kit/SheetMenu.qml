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

    Popup {
        id: popup
        y: root.height + 4
        width: root.width
        padding: 0
        // Opened from the keyboard, Tab walks the choices and Escape closes it.
        focus: true
        background: Item {}
        DropdownPanel {
            panelWidth: popup.width
            Repeater {
                model: root.options
                delegate: DropdownMenuRow {
                    required property var modelData
                    width: popup.width - 10
                    label: modelData.label
                    iconName: root.checks && modelData.value === root.current ? "check" : ""
                    onClicked: {
                        popup.close()
                        root.chosen(modelData.value)
                    }
                }
            }
        }
    }
}
