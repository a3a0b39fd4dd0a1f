pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// One turn: the question with its mention chips, then while it streams the growing answer (or
// what the assistant is doing), and once done the answer, its cards, its sources, the steps it
// took, its actions and, under the last turn, follow-up questions. An error shows in red.
Column {
    id: root

    required property AskDockModel dock
    required property int index
    required property string turnId
    required property askSentQuestion questionChips
    required property AskAnswerBlocks blocks
    required property bool pending
    required property bool hasAnswer
    required property string timeline
    required property string doneSteps
    required property string trail
    required property int stepCount
    required property string error
    required property bool failed
    required property list<askSourceChip> sources
    required property bool showSources
    required property list<askCard> cards
    required property list<string> followUps
    required property bool isLast
    required property bool shortened

    signal reassign(string text)
    // The share button is the panel's anchor.
    signal share(string turnId, Item anchor)

    property bool trailOpen: false
    property bool copied: false
    property string busyItem
    property string failedItem

    spacing: 8

    Connections {
        target: root.dock
        function onActionItemStatusFinished(actionItemId: string, saved: bool) {
            if (actionItemId !== root.busyItem)
                return
            root.busyItem = ""
            root.failedItem = saved ? "" : actionItemId
        }
    }

    // The question as sent, each mention a chip; selectable.
    TextEdit {
        id: question
        objectName: "askQuestion"
        width: root.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        font.pixelSize: 14
        font.weight: Font.Medium
        color: MvPalette.gray500
        MentionQuestion {
            textDocument: question.textDocument
            question: root.questionChips
        }
    }
    // Streaming: the answer so far with a blinking cursor, or the tool line.
    Column {
        visible: root.pending
        width: root.width
        spacing: 4
        AskAnswerView {
            visible: root.hasAnswer
            width: root.width
            blocks: root.pending ? root.blocks : null
            onLinkActivated: link => root.dock.activateLink(root.index, link)
        }
        Rectangle {
            visible: root.hasAnswer
            width: 2
            height: 16
            radius: 1
            color: MvPalette.blue500
            SequentialAnimation on opacity {
                running: root.pending && root.hasAnswer
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 0.2; duration: 800; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 0.2; to: 1; duration: 800; easing.type: Easing.InOutQuad }
            }
        }
        Row {
            visible: !root.hasAnswer
            spacing: 8
            MvSpinner {
                anchors.verticalCenter: parent.verticalCenter
                size: 14
                running: root.pending && !root.hasAnswer
            }
            MvText {
                text: root.timeline
                font.pixelSize: 13
                color: MvPalette.gray600
            }
        }
        MvText {
            visible: !root.hasAnswer && root.doneSteps !== ""
            x: 24
            width: root.width - 24
            elide: Text.ElideRight
            text: root.doneSteps
            font.pixelSize: 12
            color: MvPalette.gray400
        }
    }
    MvText {
        visible: root.failed
        width: root.width
        wrapMode: Text.Wrap
        text: root.error
        font.pixelSize: 14
        color: Pelto.red
    }
    // Done.
    Column {
        visible: !root.pending && !root.failed
        width: root.width
        spacing: 8
        AskAnswerView {
            width: root.width
            blocks: root.pending ? null : root.blocks
            onLinkActivated: link => root.dock.activateLink(root.index, link)
        }
        MvText {
            objectName: "askAnswerShortened"
            visible: root.shortened
            width: root.width
            wrapMode: Text.Wrap
            text: "This answer is too long to show in full: the rest is cut off."
            font.pixelSize: 12
            color: MvPalette.gray500
        }
        AnswerCards {
            visible: root.cards.length > 0
            width: root.width
            cards: root.cards
            busyId: root.busyItem
            failedId: root.failedItem
            onSetStatus: (id, status) => {
                root.busyItem = id
                root.failedItem = ""
                root.dock.setActionItemStatus(id, status)
            }
            onReassign: text => root.reassign(text)
            onOpenItem: id => root.dock.openActionItem(id)
        }
        FlowLayout {
            visible: root.showSources
            width: root.width
            spacing: 6
            rowSpacing: 6
            Repeater {
                model: root.showSources ? root.sources : []
                delegate: SourceChip {
                    required property askSourceChip modelData
                    chip: modelData
                    onClicked: root.dock.openSource(root.index, modelData.index)
                }
            }
        }
        Column {
            visible: root.stepCount > 0
            spacing: 4
            Row {
                spacing: 4
                Lucide {
                    name: "chevron-down"
                    size: 14
                    color: MvPalette.gray400
                    rotation: root.trailOpen ? 180 : 0
                }
                MvText {
                    text: root.trailOpen ? "How I got this"
                                         : root.stepCount + (root.stepCount === 1 ? " step" : " steps")
                    font.pixelSize: 12
                    color: MvPalette.gray400
                }
                TapHandler { onTapped: root.trailOpen = !root.trailOpen }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            MvText {
                visible: root.trailOpen
                x: 18
                width: root.width - 18
                wrapMode: Text.Wrap
                text: root.trail
                font.pixelSize: 12
                color: MvPalette.gray400
            }
        }
        Row {
            x: -7
            spacing: 2
            DockIconButton {
                iconName: root.copied ? "check" : "copy"
                label: root.copied ? "Copied" : "Copy"
                onClicked: {
                    clipboard.text = root.dock.chat.turns.copyText(root.index)
                    clipboard.selectAll()
                    clipboard.copy()
                    root.copied = true
                    copiedReset.restart()
                }
            }
            DockIconButton {
                iconName: "rotate-cw"
                label: "Ask again"
                enabledButton: !root.dock.chat.pending
                onClicked: root.dock.chat.askAgain(root.index)
            }
            DockIconButton {
                id: shareButton
                objectName: "share-" + root.turnId
                visible: root.dock.slackConnected
                iconName: "share-2"
                label: "Share to Slack"
                onClicked: root.share(root.turnId, shareButton)
            }
        }
        FlowLayout {
            visible: root.isLast && root.followUps.length > 0
            width: root.width
            spacing: 8
            rowSpacing: 8
            Repeater {
                model: root.isLast ? root.followUps : []
                delegate: SuggestionChip {
                    required property string modelData
                    text: modelData
                    tone: SuggestionTone.FollowUp
                    maxWidth: root.width
                    // A chip of a turn being taken down may still see the chat change: its turn
                    // is gone by then.
                    disabled: !root || !root.dock || root.dock.chat.pending
                    onClicked: root.dock.chat.sendQuestion(modelData)
                }
            }
        }
    }
    // The clipboard is reached through a hidden text field (plain text only).
    TextEdit {
        id: clipboard
        visible: false
        textFormat: TextEdit.PlainText
    }
    Timer {
        id: copiedReset
        interval: 1500
        onTriggered: root.copied = false
    }
}
