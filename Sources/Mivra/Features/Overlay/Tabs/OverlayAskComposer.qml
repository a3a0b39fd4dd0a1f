pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The Ask sidebar's composer: "Tag a person" (its list of the call's people), the question field
// (Return sends) and the send button.
Row {
    id: composer

    required property OverlayAskModel askModel

    function focusDraft() {
        draft.forceActiveFocus();
    }

    spacing: 6

    // The list goes with the sidebar: closed when the ask closes (from the pill, by voice, by
    // itself) or the composer is hidden, so the next opening starts without it.
    onVisibleChanged: if (!composer.visible) people.close()
    Connections {
        target: composer.askModel
        function onAskChanged() {
            if (!composer.askModel.open)
                people.close();
        }
    }

    OverlaySmallIconButton {
        id: tagButton
        objectName: "askTagPerson"
        anchors.verticalCenter: parent.verticalCenter
        reach: 3
        iconName: "user"
        iconSize: 12
        help: "Tag a person"
        // Its tip would stand over the list it opened.
        tipAllowed: !people.visible
        enabled: composer.askModel.people.length > 0
        onClicked: peopleToggle.toggle()

        PopupToggle {
            id: peopleToggle
            button: tagButton
            shown: people.visible
            onOpenRequested: people.open()
            onCloseRequested: people.close()
        }

        // Above "Tag a person", its arrow's tip on the button's top edge at its middle; the box
        // starts 8 before the button, so the arrow stands clear of its corner.
        Basic.Popup {
            id: people
            x: -8
            y: -height
            width: 200
            padding: 0
            topPadding: 4
            bottomPadding: 4 + OverlayTheme.popoverArrow
            background: OverlayPopoverBox {
                objectName: "peoplePopover"
                tip: tagButton.width / 2 - people.x
            }
            Column {
                Repeater {
                    model: composer.askModel.people
                    delegate: PointerButtonStyle {
                        id: person
                        required property string modelData
                        objectName: "askPerson"
                        width: 200
                        height: 26
                        onClicked: {
                            composer.askModel.insertPerson(person.modelData);
                            people.close();
                            draft.forceActiveFocus();
                        }
                        Row {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Lucide {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "user"
                                size: 11
                                color: OverlayTheme.textPrimary
                            }
                            MvText {
                                objectName: "askPersonName"
                                anchors.verticalCenter: parent.verticalCenter
                                // Within the list's 10-pt padding, after the icon and its gap.
                                width: Math.min(implicitWidth, person.width - 2 * 10 - 11 - 6)
                                elide: Text.ElideRight
                                text: person.modelData
                                color: OverlayTheme.textPrimary
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        objectName: "askDraftField"
        width: composer.width - tagButton.width - sendButton.width - 2 * composer.spacing
        // Its 12-pt line with 6 above and below, so it follows the font.
        height: draft.implicitHeight + 12
        radius: 8
        color: OverlayTheme.field
        TextInput {
            id: draft
            objectName: "askDraft"
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            text: composer.askModel.draft
            color: OverlayTheme.textPrimary
            selectionColor: Qt.rgba(1, 1, 1, 0.25)
            font.pixelSize: 12
            clip: true
            onTextEdited: composer.askModel.draft = text
            onAccepted: composer.askModel.send()
            MvText {
                objectName: "askDraftPlaceholder"
                visible: draft.text.length === 0
                // Past the field's edge it ends in "…" rather than being cut off by the clip.
                width: draft.width
                elide: Text.ElideRight
                text: "Ask, @ a person, paste a meeting link…"
                color: OverlayTheme.textMuted
                font.pixelSize: 12
            }
        }
    }
    OverlaySmallIconButton {
        id: sendButton
        objectName: "askSend"
        reach: 3
        anchors.verticalCenter: parent.verticalCenter
        iconName: "send"
        iconSize: 12
        help: "Ask"
        tint: composer.askModel.canSend ? MvPalette.blue400 : OverlayTheme.textMuted
        enabled: composer.askModel.canSend
        onClicked: composer.askModel.send()
    }
}
