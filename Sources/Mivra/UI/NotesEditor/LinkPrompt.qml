import QtQuick
import QtQuick.Window
import Mivra.Kit

// The modal "Add link" prompt: one address field, typed into at once. `accepted` carries the
// address without surrounding spaces and tabs; an empty entry or Cancel sends nothing. A window
// of its own, modal to the whole application: while it is open no other window (the call overlay,
// settings) takes input.
Window {
    id: root

    // The toolbar it opens beside.
    property Item toolbar
    readonly property bool opened: root.visible
    readonly property int margins: 8

    signal accepted(string address)

    function open() {
        field.text = "";
        root.place();
        root.show();
        root.requestActivate();
        field.forceActiveFocus();
    }

    function close() {
        root.hide();
    }

    function submit() {
        const address = field.text.replace(/^[ \t]+|[ \t]+$/g, "");
        root.close();
        if (address !== "")
            root.accepted(address);
    }

    // Below the toolbar, or above it where its window has no room below (the toolbar floats at
    // the bottom of the meeting page); always wholly on the screen.
    function place() {
        const host = root.toolbar ? root.toolbar.Window.window : null;
        if (!host)
            return;
        const origin = root.toolbar.mapToGlobal(0, 0);
        const below = origin.y + root.toolbar.height + 8;
        const above = origin.y - 8 - root.height;
        const roomBelow = below + root.height <= host.y + host.height - root.margins;
        const roomAbove = above >= host.y + root.margins;
        const screen = root.toolbar.Screen;
        const left = screen.virtualX + root.margins;
        const top = screen.virtualY + root.margins;
        const right = screen.virtualX + screen.width - root.margins - root.width;
        const bottom = screen.virtualY + screen.height - root.margins - root.height;
        root.x = Math.max(left, Math.min(origin.x, right));
        root.y = Math.max(top, Math.min(roomBelow || !roomAbove ? below : above, bottom));
    }

    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    transientParent: root.toolbar ? root.toolbar.Window.window : null
    title: "Add link"
    color: "transparent"
    width: card.implicitWidth
    height: card.implicitHeight
    // Without a compositor the transparent corners would show black.
    WindowCut {
        window: root
        rects: [Qt.rect(0, 0, root.width, root.height)]
        radius: card.radius
    }

    Rectangle {
        id: card
        objectName: "linkCard"

        anchors.fill: parent
        implicitWidth: content.implicitWidth + 36
        implicitHeight: content.implicitHeight + 36
        radius: 12
        color: "white"
        border.width: 1
        border.color: MvPalette.slate200
        Keys.onEscapePressed: root.close()

        Column {
            id: content

            x: 18
            y: 18
            spacing: 10

            MvText {
                text: "Add link"
                font.pointSize: 13 * 0.75
                font.weight: Font.DemiBold
                color: "#0F172A"
            }
            MvText {
                text: "Link URL"
                font.pointSize: 11 * 0.75
                color: "#475569"
            }
            Rectangle {
                width: 320
                height: 24
                radius: 5
                border.width: 1
                border.color: MvPalette.slate200

                TextInput {
                    id: field
                    objectName: "linkField"
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    font.pointSize: 13 * 0.75
                    onAccepted: root.submit()
                }
                MvText {
                    anchors.fill: field
                    verticalAlignment: Text.AlignVCenter
                    visible: field.length === 0
                    text: "https://"
                    font.pointSize: 13 * 0.75
                    color: MvPalette.slate400
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                MvSecondaryButton {
                    title: "Cancel"
                    onClicked: root.close()
                }
                MvPrimaryButton {
                    objectName: "addLink"
                    title: "Add"
                    onClicked: root.submit()
                }
            }
        }
    }
}
