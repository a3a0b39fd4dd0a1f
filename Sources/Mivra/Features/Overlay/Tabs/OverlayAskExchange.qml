pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews
import Mivra.Overlay

// One finished exchange of the Ask sidebar: the question with the people and meetings it named,
// the answer as the service wrote it (plain text, selectable), its action items and talk time, its sources, copy and
// ask again, and on the latest one its follow-up questions.
Column {
    id: exchange

    required property OverlayAskModel askModel
    required property int index
    required property string exchangeId
    required property string question
    required property string answer
    required property list<string> followUps
    required property var sources
    required property var mentions
    required property var cards

    spacing: 6

    OverlayAskQuestion {
        width: parent.width
        text: exchange.question
    }
    // The people and meetings the question named; not clickable.
    FlowLayout {
        objectName: "askMentions"
        visible: exchange.mentions.length > 0
        width: parent.width
        spacing: 4
        rowSpacing: 4
        Repeater {
            model: exchange.mentions
            delegate: Rectangle {
                id: mention
                required property overlayAskMention modelData
                objectName: "askMentionChip"
                width: Math.min(mentionRow.implicitWidth + 10, exchange.width)
                // A line's height even when the mention has no text and shows its icon alone.
                height: Math.max(mentionRow.implicitHeight, mentionText.implicitHeight) + 4
                radius: 5
                color: Qt.rgba(MvPalette.blue600.r, MvPalette.blue600.g, MvPalette.blue600.b, 0.25)
                Row {
                    id: mentionRow
                    x: 5
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: mention.modelData.iconName
                        size: 9
                        color: MvPalette.blue400
                    }
                    MvText {
                        id: mentionText
                        objectName: "askMentionText"
                        width: Math.min(implicitWidth, exchange.width - 22)
                        text: mention.modelData.text
                        elide: Text.ElideRight
                        color: MvPalette.blue400
                        font.pointSize: 10.5 * 0.75
                    }
                }
            }
        }
    }
    // The answer as the service wrote it: plain text, its marks as they are.
    MvSpacedTextEdit {
        id: answerText
        objectName: "askAnswer"
        width: parent.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        text: exchange.answer
        color: OverlayTheme.textPrimary
        selectionColor: Qt.rgba(1, 1, 1, 0.25)
        font.pointSize: 12.5 * 0.75
        wrapMode: TextEdit.Wrap
        lineSpacing: 3
    }
    AnswerCards {
        objectName: "askCards"
        visible: exchange.cards.length > 0
        width: parent.width
        dark: true
        cards: exchange.cards
        busyId: exchange.askModel.busyItem
        failedId: exchange.askModel.failedItem
        onToggle: id => exchange.askModel.toggleActionItem(id)
    }
    FlowLayout {
        objectName: "askSources"
        visible: exchange.sources.length > 0
        width: parent.width
        spacing: 6
        rowSpacing: 4
        Repeater {
            model: exchange.sources
            delegate: OverlayAskSourceChip {
                required property int index
                required property overlayAskSource modelData
                source: modelData
                maxWidth: exchange.width
                onClicked: exchange.askModel.openSource(exchange.index, index)
            }
        }
    }
    Row {
        objectName: "askActions"
        spacing: 8
        OverlaySmallIconButton {
            objectName: "askCopy"
            readonly property bool copied: exchange.askModel.copiedExchange === exchange.exchangeId
            iconName: copied ? "check" : "copy"
            tint: copied ? MvPalette.green500 : OverlayTheme.textMuted
            help: "Copy answer"
            onClicked: exchange.askModel.copyAnswer(exchange.index)
        }
        OverlaySmallIconButton {
            objectName: "askAgain"
            iconName: "rotate-cw"
            tint: OverlayTheme.textMuted
            help: "Ask again"
            enabled: exchange.askModel.phase !== OverlayAskModel.Thinking
            onClicked: exchange.askModel.ask(exchange.question)
        }
    }
    FlowLayout {
        visible: exchange.followUps.length > 0
        width: parent.width
        spacing: 6
        rowSpacing: 4
        Repeater {
            model: exchange.followUps
            delegate: OverlaySuggestionChip {
                required property string modelData
                objectName: "askFollowUp"
                label: modelData
                maxWidth: exchange.width
                onClicked: exchange.askModel.ask(modelData)
            }
        }
    }
}
