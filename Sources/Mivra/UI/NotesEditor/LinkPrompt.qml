import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Mivra.Kit

// The modal "Add link" prompt: one address field, typed into at once. `accepted` carries the
// address without surrounding spaces and tabs; an empty entry or Cancel sends nothing.
Popup {
    id: root

    signal accepted(string address)

    function submit() {
        const address = field.text.replace(/^[ \t]+|[ \t]+$/g, "");
        root.close();
        if (address !== "")
            root.accepted(address);
    }

    // Below the toolbar that opens it, or above it where the window has no room below (the
    // toolbar floats at the bottom of the meeting page); the margins keep it inside the window
    // when neither side has room.
    function place() {
        const overlay = T.Overlay.overlay;
        if (!parent || !overlay)
            return;
        const top = parent.mapToItem(overlay, 0, 0).y;
        const below = parent.height + 8;
        const roomBelow = top + below + implicitHeight <= overlay.height - margins;
        const roomAbove = top - 8 - implicitHeight >= margins;
        y = roomBelow || !roomAbove ? below : -8 - implicitHeight;
    }

    margins: 8
    modal: true
    focus: true
    padding: 18
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: place()
    onOpened: {
        field.text = "";
        field.forceActiveFocus();
    }

    background: Rectangle {
        radius: 12
        color: "white"
        border.width: 1
        border.color: MvPalette.slate200
    }

    Column {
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
