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
    objectName: "askTurn-" + root.turnId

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

    property bool copied: false
    property string busyItem
    // The number of this turn's status change in flight: another answer listing the same item
    // has its own.
    property int busyRequest: 0
    property string failedItem

    spacing: 8

    Connections {
        target: root.dock
        function onActionItemStatusFinished(request: int, actionItemId: string, saved: bool) {
            if (request !== root.busyRequest)
                return
            root.busyRequest = 0
            root.busyItem = ""
            root.failedItem = saved ? "" : actionItemId
        }
    }

    // The question as sent, each mention a chip; selectable. Its filler spaces the lines.
    MvSpacedTextEdit {
        id: question
        objectName: "askQuestion"
        lineSpacing: 3
        spacedByOwner: true
        width: root.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        font.pointSize: 14.5 * 0.75
        font.weight: Font.Medium
        color: MvPalette.gray500
        MentionQuestion {
            textDocument: question.textDocument
            question: root.questionChips
            lineSpacing: question.lineSpacing
        }
    }
    // The answer: while it streams, the answer so far with a blinking cursor beside its last
    // line; once done, the answer as it stands. One view for both, so the end of a long answer
    // keeps the rows it built instead of building them all again at once.
    Row {
        visible: root.pending ? root.hasAnswer : !root.failed
        width: root.width
        spacing: 4
        AskAnswerView {
            id: answer
            objectName: "askStreamedAnswer"
            width: Math.min(root.width - 6, Math.ceil(answer.naturalWidth))
            blocks: root.blocks
            onLinkActivated: link => root.dock.activateLink(root.index, link)
        }
        Rectangle {
            objectName: "askStreamingCursor"
            visible: root.pending
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 3
            width: 2
            height: 16
            radius: 1
            color: MvPalette.blue500
            // Fades to 0.2 and back over 0.8 s each way (eased in and out), on the kit's
            // shared motion clock: an answer that streams on for long draws the window at
            // its pace, not every frame. With reduced motion it stands still and opaque.
            opacity: {
                if (!cursorClock.running)
                    return 1
                const t = (cursorClock.seconds - cursorClock.startedAt) % 1.6
                const p = t < 0.8 ? t / 0.8 : (1.6 - t) / 0.8
                return 1 - 0.8 * Motion.eased(Motion.EaseInOut, p)
            }
            MotionTicker {
                id: cursorClock
                running: root.pending && root.hasAnswer && !Motion.reduced
            }
        }
    }
    // Streaming, no answer yet: what the assistant is doing.
    AskToolTimeline {
        visible: root.pending && !root.hasAnswer
        width: root.width
        line: root.timeline
        doneSteps: root.doneSteps
        running: root.pending && !root.hasAnswer
    }
    MvSpacedText {
        id: errorText
        objectName: "askTurnError"
        visible: root.failed
        width: root.width
        wrapMode: Text.Wrap
        text: root.error
        font.pixelSize: 14
        lineSpacing: 3
        color: Pelto.red
    }
    // Done.
    Column {
        visible: !root.pending && !root.failed
        width: root.width
        spacing: 8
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
                root.busyRequest = root.dock.setActionItemStatus(id, status)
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
                    maxWidth: root.width
                    onClicked: root.dock.openSource(root.index, modelData.index)
                }
            }
        }
        AskToolTrail {
            visible: root.stepCount > 0
            width: root.width
            stepCount: root.stepCount
            trail: root.trail
        }
        Row {
            x: -7
            spacing: 2
            DockIconButton {
                objectName: "askCopy"
                iconName: root.copied ? "check" : "copy"
                label: root.copied ? "Copied" : "Copy"
                onClicked: {
                    root.dock.chat.turns.copyAnswer(root.index)
                    root.copied = true
                    // Each copy reverts on its own time: a second copy does not put the first
                    // one's revert off.
                    copiedReset.createObject(root)
                }
            }
            DockIconButton {
                objectName: "askAgain-" + root.turnId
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
        // Follow-ups stand a little apart from the actions.
        Item {
            objectName: "askFollowUps-" + root.turnId
            visible: root.isLast && root.followUps.length > 0
            width: root.width
            height: followUpFlow.height + 4
            FlowLayout {
                id: followUpFlow
                objectName: "askFollowUps"
                y: 4
                width: root.width
                spacing: 8
                rowSpacing: 8
                Repeater {
                    model: root.isLast ? root.followUps : []
                    delegate: SuggestionChip {
                        required property string modelData
                        objectName: "askFollowUp"
                        text: modelData
                        tone: SuggestionTone.FollowUp
                        maxWidth: root.width
                        // A chip of a turn being taken down may still see the chat change: its
                        // turn is gone by then.
                        disabled: !root || !root.dock || root.dock.chat.pending
                        onClicked: root.dock.chat.sendQuestion(modelData)
                    }
                }
            }
        }
    }
    Component {
        id: copiedReset
        Timer {
            objectName: "copiedReset"
            interval: 1500
            running: true
            onTriggered: {
                root.copied = false
                destroy()
            }
        }
    }
}
