pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The assistant tab: the header (status, meeting type, seat and context menus) over the objective,
// the suggestion cards (done, dismiss, and the card's moment in the transcript), the legend of
// kinds, the pause notice, the briefing, the promises of this call and the last failure.
Item {
    id: root

    required property OverlayAssistantModel model

    // The text of `edit` up to the end of its fourth line, ended by an ellipsis that fits there.
    function cutAtFourLines(edit: TextEdit): string {
        const line = edit.contentHeight / Math.max(1, edit.lineCount)
        const end = edit.positionAt(edit.width - ellipsis.advanceWidth,
                                    edit.topPadding + 3.5 * line)
        let cut = edit.text.slice(0, KitLogic.characterStart(edit.text, end)).replace(/\s+$/, "") + "…"
        // Where the fourth line ends at a word, the ellipsis may still start a fifth: give back
        // characters, whole ones, until it fits.
        errorProbe.text = cut
        while (errorProbe.lineCount > 4 && cut.length > 1) {
            const kept = cut.slice(0, -1)
            cut = kept.slice(0, KitLogic.characterStart(kept, kept.length - 1)).replace(/\s+$/, "") + "…"
            errorProbe.text = cut
        }
        return cut
    }

    TextMetrics {
        id: ellipsis
        font.pixelSize: 11
        text: "…"
    }

    OverlayAssistantHeaderRow {
        id: header
        width: parent.width
        model: root.model
    }
    Rectangle {
        id: hairline
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: OverlayTheme.hairline
    }

    Flickable {
        id: area
        anchors.top: hairline.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // The panel's opacity control and grip stand in the strip below: nothing runs under them.
        anchors.bottomMargin: 24
        clip: true
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

        Column {
            id: body
            x: 14
            y: 14
            width: area.width - 28
            spacing: 16

            // The user's goal for this call, handed to the assistant as it is typed.
            Rectangle {
                width: parent.width
                height: objective.implicitHeight + 12
                radius: 8
                color: OverlayTheme.field
                TextInput {
                    id: objective
                    objectName: "objectiveField"
                    x: 10
                    width: parent.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.header.objective
                    color: OverlayTheme.textPrimary
                    selectionColor: Qt.rgba(1, 1, 1, 0.25)
                    font.pointSize: 12.5 * 0.75
                    clip: true
                    onTextEdited: root.model.header.objective = text
                    MvText {
                        width: parent.width
                        visible: objective.text.length === 0
                        text: "Objective (optional) — e.g. “get a decision on pricing”"
                        color: OverlayTheme.textMuted
                        font.pointSize: 12.5 * 0.75
                        elide: Text.ElideRight
                    }
                }
            }
            MvText {
                objectName: "suggestionsEmpty"
                visible: root.model.emptyText !== ""
                width: parent.width
                text: root.model.emptyText
                color: OverlayTheme.textSecondary
                font.pointSize: 12.5 * 0.75
                wrapMode: Text.Wrap
            }
            Column {
                visible: root.model.emptyText.length === 0
                width: parent.width
                spacing: 10

                MvText {
                    text: "Suggestions"
                    color: OverlayTheme.textPrimary
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: root.model
                    delegate: Row {
                        id: card
                        required property string cardId
                        required property string kindLabel
                        required property string kindIcon
                        required property string text
                        required property string heading
                        required property string scopeTag
                        required property bool hasSource
                        required property bool sourceHasTime
                        required property string sourceClock
                        required property string sourceText
                        required property double sourceSeconds

                        objectName: "suggestionRow"
                        width: body.width
                        spacing: 8

                        // The kind's icon, its label as the tooltip.
                        Lucide {
                            objectName: "suggestionKind"
                            y: 2
                            name: card.kindIcon
                            size: 12
                            color: OverlayTheme.textSecondary
                            HoverHandler {
                                id: kindHover
                            }
                            MvToolTip {
                                objectName: "suggestionKindTip"
                                text: card.kindLabel
                                visible: kindHover.hovered
                            }
                        }
                        Column {
                            width: card.width - 12 - 3 * 8 - 11 - 10
                            spacing: 3
                            MvSpacedText {
                                visible: card.heading !== ""
                                width: parent.width
                                text: card.heading
                                color: OverlayTheme.textSecondary
                                font.pointSize: 11.5 * 0.75
                                font.weight: Font.Medium
                                wrapMode: Text.Wrap
                                lineSpacing: 2
                            }
                            MvSpacedText {
                                width: parent.width
                                text: card.text
                                color: OverlayTheme.textPrimary
                                font.pointSize: 12.5 * 0.75
                                wrapMode: Text.Wrap
                                lineSpacing: 3
                            }
                            MvText {
                                visible: card.scopeTag !== ""
                                text: card.scopeTag
                                color: OverlayTheme.timestamp
                                font.pointSize: 10.5 * 0.75
                                font.weight: Font.Medium
                            }
                            Row {
                                visible: card.hasSource
                                width: parent.width
                                PointerButtonStyle {
                                    id: timeButton
                                    objectName: "sourceTime"
                                    visible: card.sourceHasTime
                                    onClicked: root.model.showInTranscript(card.sourceSeconds)
                                    contentItem: MvText {
                                        text: card.sourceClock
                                        color: OverlayTheme.timestamp
                                        font.pixelSize: 11
                                        font.weight: Font.Medium
                                    }
                                    MvToolTip {
                                        text: "Show in transcript"
                                        visible: timeButton.hovering
                                    }
                                }
                                MvText {
                                    width: parent.width - (timeButton.visible ? timeButton.width : 0)
                                    text: card.sourceText
                                    color: OverlayTheme.textMuted
                                    font.pixelSize: 11
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                        // Their icons' bottoms on the kind icon's (y 2 + 12).
                        OverlaySmallIconButton {
                            objectName: "suggestionDone"
                            y: 3
                            iconName: "check"
                            iconSize: 11
                            tint: MvPalette.blue400
                            help: "Done — stop tracking this topic"
                            onClicked: root.model.done(card.cardId)
                        }
                        OverlaySmallIconButton {
                            objectName: "suggestionDismiss"
                            y: 4
                            iconName: "x"
                            iconSize: 10
                            tint: OverlayTheme.textMuted
                            help: "Dismiss"
                            onClicked: root.model.dismiss(card.cardId)
                        }
                    }
                }
            }
            OverlayKindLegend {
                objectName: "kindLegend"
                width: parent.width
                header: root.model.header
            }
            MvText {
                objectName: "assistantPaused"
                visible: root.model.paused
                width: parent.width
                text: "Assistant paused — retrying shortly."
                color: OverlayTheme.textSecondary
                font.pointSize: 12.5 * 0.75
            }
            OverlayBriefingSections {
                objectName: "briefingSections"
                visible: root.model.briefing.state !== OverlayBriefingModel.Empty
                width: parent.width
                briefing: root.model.briefing
            }
            Column {
                visible: root.model.promises.count > 0
                width: parent.width
                spacing: 7
                MvText {
                    text: "Promised this meeting"
                    color: OverlayTheme.textPrimary
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: root.model.promises
                    delegate: Row {
                        id: promise
                        required property string line
                        required property bool covered
                        width: body.width
                        spacing: 8
                        Lucide {
                            y: 3
                            name: promise.covered ? "circle-check" : "circle"
                            size: 12
                            color: promise.covered ? MvPalette.blue400 : OverlayTheme.textMuted
                        }
                        MvSpacedText {
                            width: parent.width - 20
                            text: promise.line
                            color: promise.covered ? OverlayTheme.textMuted
                                                             : OverlayTheme.textSecondary
                            font.strikeout: promise.covered
                            font.pointSize: 12.5 * 0.75
                            wrapMode: Text.Wrap
                            lineSpacing: 3
                        }
                    }
                }
            }
            TextEdit {
                id: errorText
                objectName: "assistantError"
                visible: root.model.showsError
                width: parent.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                // At most four lines: a longer message is cut at the end of the fourth, with an
                // ellipsis (set when the message or the width changes).
                function showMessage() {
                    errorText.text = fullError.lineCount > 4 ? root.cutAtFourLines(fullError)
                                                             : fullError.text
                }
                onWidthChanged: errorText.showMessage()
                Component.onCompleted: errorText.showMessage()
                color: Qt.rgba(1, 0.3, 0.3, 0.85)
                font.pixelSize: 11
                wrapMode: TextEdit.Wrap
                // The selection copies with the copy key (the text's own, while the panel has the
                // keyboard) or the right button's "Copy".
                persistentSelection: true
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    // As the button goes down, as context menus open here.
                    onPressedChanged: if (pressed) errorCopy.openAt(point.position.x,
                                                                    point.position.y)
                }
                CopyMenu {
                    id: errorCopy
                    fill: OverlayTheme.menu
                    outline: OverlayTheme.hairline
                    tint: OverlayTheme.textPrimary
                    canCopy: errorText.selectedText.length > 0
                    onCopyChosen: errorText.copy()
                }
                // The cut message, laid out unseen to check it ends within four lines.
                TextEdit {
                    id: errorProbe
                    visible: false
                    width: errorText.width
                    textFormat: TextEdit.PlainText
                    font: errorText.font
                    wrapMode: TextEdit.Wrap
                }
                // The whole message, laid out unseen to find where the fourth line ends.
                TextEdit {
                    id: fullError
                    visible: false
                    width: errorText.width
                    textFormat: TextEdit.PlainText
                    text: root.model.errorText
                    font: errorText.font
                    wrapMode: TextEdit.Wrap
                    onTextChanged: errorText.showMessage()
                }
            }
        }
    }
}
