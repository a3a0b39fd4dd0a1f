import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Ask

// The strip at the bottom of the dock: the privacy note, the composer card (mention button,
// scope pill, the question with its mention chips (drawn in the field's text), send or stop)
// and the disclaimer.
Column {
    id: root

    required property AskDockModel dock
    required property AskComposerController composer
    readonly property alias scopePill: pill
    readonly property alias field: area

    // The scope pill opened the chooser (its search then takes the keyboard).
    signal scopePickerOpened()

    function focusComposer() {
        area.forceActiveFocus()
    }

    spacing: 0

    // The note's top corners are round and its bottom edge flat, meeting the card's flat top;
    // 10 above and below its line, 16 at the sides.
    Item {
        objectName: "askPrivacyNote"
        visible: !root.dock.privacyDismissed
        width: root.width
        height: Math.max(noteRow.height, gotIt.height) + 20
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 18
            color: MvPalette.blue50
        }
        Row {
            id: noteRow
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Lucide { anchors.verticalCenter: parent.verticalCenter; name: "lock"; size: 14; color: MvPalette.gray500 }
            MvText {
                text: "Your chat is always private."
                font.pixelSize: 13
                color: MvPalette.gray700
            }
        }
        PointerButtonStyle {
            id: gotIt
            objectName: "askPrivacyGotIt"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            onClicked: root.dock.privacyDismissed = true
            contentItem: MvText {
                text: "Got it"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: MvPalette.blue600
            }
        }
    }
    // Round at the bottom; round at the top too unless the privacy note stands on it.
    Item {
        id: card
        readonly property bool flatTop: !root.dock.privacyDismissed
        width: root.width
        height: cardColumn.height + 18
        clip: true

        Rectangle {
            objectName: "askComposerCard"
            y: card.flatTop ? -radius : 0
            width: parent.width
            height: parent.height - y
            radius: 18
            color: "white"
            border.color: MvPalette.gray200
        }
        Rectangle {
            visible: card.flatTop
            width: parent.width
            height: 1
            color: MvPalette.gray200
        }

        Column {
            id: cardColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 10
            Row {
                spacing: 8
                // The circle takes the click.
                PointerButtonStyle {
                    id: mentionButton
                    objectName: "askMentionButton"
                    width: 28
                    height: 28
                    clicksInShape: true
                    focusRadius: 14
                    onClicked: {
                        root.composer.startMention()
                        area.forceActiveFocus()
                    }
                    background: Rectangle {
                        radius: 14
                        color: "transparent"
                        border.color: MvPalette.gray200
                    }
                    contentItem: Item {
                        Lucide { anchors.centerIn: parent; name: "at-sign"; size: 16; color: MvPalette.gray500 }
                    }
                    MvToolTip { visible: mentionButton.hovering; text: "Tag a meeting or a person (@)" }
                }
                AskScopePill {
                    id: pill
                    widest: Math.min(260, cardColumn.width - mentionButton.width - 8)
                    hasScope: root.dock.hasScope
                    scopeTitle: root.dock.scopeTitle
                    onClicked: {
                        root.composer.pickerOpen = !root.composer.pickerOpen
                        if (root.composer.pickerOpen)
                            root.scopePickerOpened()
                    }
                    onCleared: {
                        root.composer.chooseScope("")
                        area.forceActiveFocus()
                    }
                }
            }
            Flickable {
                id: flick
                objectName: "askComposerScroll"
                width: parent.width
                // The text's height, less the spacing its document puts under the last line.
                height: root.composer.fieldHeight(area.contentHeight - area.lineSpacing)
                contentHeight: area.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // Its bar shows only once the text is taller than the field.
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    objectName: "askComposerScrollBar"
                    policy: Basic.ScrollBar.AsNeeded
                }
                // Past the highest step the text scrolls, keeping the caret in sight.
                function follow(r: rect) {
                    if (flick.contentY >= r.y)
                        flick.contentY = r.y
                    else if (flick.contentY + flick.height <= r.y + r.height)
                        flick.contentY = r.y + r.height - flick.height
                }
                // Its document (chips and all) spaces the lines as it takes the field.
                MvSpacedTextEdit {
                    id: area
                    objectName: "askComposer"
                    width: flick.width
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pointSize: 14.5 * 0.75
                    lineSpacing: 3
                    spacedByOwner: true
                    // The text sits 2 below the field's top and ends 2 above its bottom.
                    topPadding: 2
                    paddingBelow: 2
                    color: Pelto.text
                    selectByMouse: true
                    onCursorRectangleChanged: flick.follow(cursorRectangle)
                    Component.onCompleted: root.composer.document.attach(area.textDocument, area.lineSpacing)
                    onTextChanged: root.composer.edited(cursorPosition, selectionEnd - selectionStart,
                                                        selectionStart)
                    onCursorPositionChanged: {
                        if (activeFocus)
                            root.composer.edited(cursorPosition, selectionEnd - selectionStart,
                                                 selectionStart)
                    }
                    onSelectedTextChanged: {
                        if (activeFocus)
                            root.composer.edited(cursorPosition, selectionEnd - selectionStart,
                                                 selectionStart)
                    }
                    // A chip is one character: Backspace and Delete take it, and its mention,
                    // whole.
                    Keys.onPressed: event => {
                        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                        let command = -1
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !shift)
                            command = AskComposerController.Send
                        else if (event.key === Qt.Key_Up)
                            command = AskComposerController.Up
                        else if (event.key === Qt.Key_Down)
                            command = AskComposerController.Down
                        else if (event.key === Qt.Key_Tab)
                            command = AskComposerController.Tab
                        else if (event.key === Qt.Key_Escape)
                            command = AskComposerController.Escape
                        else if ((event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut))
                                 && area.selectedText !== "") {
                            // The clipboard gets chips as their tokens, not object characters.
                            clipboardProbe.text = root.composer.selectedText()
                            clipboardProbe.selectAll()
                            clipboardProbe.copy()
                            if (event.matches(StandardKey.Cut))
                                area.remove(area.selectionStart, area.selectionEnd)
                            event.accepted = true
                            return
                        } else if (event.matches(StandardKey.Paste)) {
                            clipboardProbe.text = ""
                            clipboardProbe.paste()
                            event.accepted = root.composer.paste(clipboardProbe.text)
                            return
                        }
                        if (command >= 0)
                            event.accepted = root.composer.command(command)
                    }
                    MvText {
                        objectName: "askComposerPlaceholder"
                        visible: area.text.length === 0
                        y: area.topPadding
                        text: "Ask anything about your meetings"
                        font.pointSize: 14.5 * 0.75
                        color: MvPalette.gray400
                    }
                }
            }
            // Send, or Stop while an answer comes: the circle takes the click.
            Item {
                width: parent.width
                height: 32
                PointerButtonStyle {
                    id: sendButton
                    readonly property bool stops: root.dock.chat.pending
                    objectName: "askSendButton"
                    anchors.right: parent.right
                    width: 32
                    height: 32
                    clicksInShape: true
                    focusRadius: 16
                    enabled: sendButton.stops || root.composer.canSend
                    onClicked: sendButton.stops ? root.dock.chat.stop() : root.composer.sendDraft()
                    background: Rectangle {
                        radius: 16
                        color: sendButton.stops ? MvPalette.gray900
                             : root.composer.canSend ? MvPalette.blue600 : MvPalette.gray100
                    }
                    contentItem: Item {
                        Rectangle {
                            visible: sendButton.stops
                            anchors.centerIn: parent
                            width: 11
                            height: 11
                            radius: 2
                        }
                        Lucide {
                            visible: !sendButton.stops
                            anchors.centerIn: parent
                            name: "arrow-up"
                            size: 16
                            color: root.composer.canSend ? "white" : MvPalette.gray400
                        }
                    }
                    MvToolTip { visible: sendButton.hovering; text: sendButton.stops ? "Stop" : "Send" }
                }
            }
        }
    }
    MvText {
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 8
        text: "mivra can make mistakes. Check important info."
        font.pointSize: 11.5 * 0.75
        color: MvPalette.gray400
    }
    Connections {
        target: root.composer
        function onCursorRequested(cursor: int) {
            area.cursorPosition = cursor
        }
    }
    // Reads the clipboard's plain text for the composer's paste rules.
    TextEdit {
        id: clipboardProbe
        visible: false
        textFormat: TextEdit.PlainText
    }
}
