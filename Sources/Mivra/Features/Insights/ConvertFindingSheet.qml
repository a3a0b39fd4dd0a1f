import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Mivra.Kit
import Mivra.Insights

// The sheet that turns a pinned finding into an action item: the text (the finding's, editable)
// and "Create", enabled while the text holds more than whitespace. Open while the banner's model
// says so; Escape and "Cancel" close it without a request.
Popup {
    id: root

    property FindingsBannerModel banner: null

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - root.width) / 2) : 0
    y: parent ? Math.round((parent.height - root.height) / 3) : 0
    width: 420
    padding: 20
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onOpened: field.forceActiveFocus()
    // Closed by Escape: the model hears it.
    onClosed: {
        if (root.banner)
            root.banner.cancelSheet();
    }

    Connections {
        target: root.banner

        function onSheetChanged() {
            if (root.banner.sheetOpen && !root.visible)
                root.open();
            else if (!root.banner.sheetOpen && root.visible)
                root.close();
        }
    }

    background: Rectangle {
        radius: 12
        color: "white"
        border.width: 1
        border.color: MvPalette.gray200
    }

    Column {
        width: root.availableWidth
        spacing: 14

        MvText {
            text: "Add action item"
            color: MvPalette.gray900
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        PeltoInput {
            id: field
            objectName: "convertText"
            width: parent.width
            placeholderText: "Action item"
            text: root.banner ? root.banner.convertText : ""
            onTextEdited: {
                if (root.banner)
                    root.banner.convertText = field.text;
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            MvSecondaryButton {
                objectName: "cancelConvert"
                title: "Cancel"
                onClicked: root.banner.cancelSheet()
            }
            MvPrimaryButton {
                objectName: "createActionItem"
                title: "Create"
                enabled: root.banner !== null && root.banner.canCreate
                restOpacity: enabled ? 1 : 0.5
                onClicked: root.banner.create()
            }
        }
    }
}
