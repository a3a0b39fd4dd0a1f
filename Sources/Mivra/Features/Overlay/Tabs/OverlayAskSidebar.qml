pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.AskViews
import Mivra.Overlay

// The overlay's Ask sidebar, 280 wide: the exchanges of this call (the question with the people
// and meetings it named, the answer as plain text, its action items and talk time, its sources),
// the current question in its phase, and the composer (tag a person, type, send).
Item {
    id: root

    required property OverlayAskModel model
    // Whether the panel's window is shown: the listening dot and spinner rest while it is not.
    property bool displayed: true
    // The radius of the panel's corners it stands in: its fill follows them on its right side.
    property real cornerRadius: 0

    width: 280

    // The caret goes to the composer when the ask comes to wait for a question, and once more a
    // moment later (the panel's window may take the keyboard only then); it is never taken away.
    function idle(): bool {
        return root.model.open && root.model.phase === OverlayAskModel.Idle;
    }
    function focusComposerIfIdle() {
        if (!root.idle())
            return;
        draft.forceActiveFocus();
        focusAgain.restart();
    }
    Timer {
        id: focusAgain
        interval: 150
        onTriggered: if (root.idle()) draft.forceActiveFocus()
    }
    onVisibleChanged: root.focusComposerIfIdle()
    Connections {
        target: root.model
        function onPhaseChanged() {
            root.focusComposerIfIdle();
        }
        function onFollowRequested(eased: bool) {
            conversation.followToEnd(eased);
        }
    }
    Component.onCompleted: if (root.model.open) conversation.followToEnd(false)

    component IconButton: PointerButtonStyle {
        id: button
        property string iconName
        property color tint: OverlayTheme.textSecondary
        property string help
        property real iconSize: 11

        width: 20
        height: 20
        restOpacity: enabled ? 1 : 0.45
        contentItem: Item {
            Lucide {
                anchors.centerIn: parent
                name: button.iconName
                size: button.iconSize
                color: button.tint
            }
        }
        MvToolTip {
            text: button.help
            visible: button.hovering && button.help !== ""
        }
    }
    // The fill, square on the left and rounded with the panel on the right.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            objectName: "askSidebarFill"
            x: -root.cornerRadius
            width: parent.width + root.cornerRadius
            height: parent.height
            radius: root.cornerRadius
            color: Qt.rgba(1, 1, 1, 0.04)
        }
    }
    Rectangle {
        width: 1
        height: parent.height
        color: OverlayTheme.hairline
    }

    Row {
        id: header
        x: 12
        y: 12
        width: parent.width - 24
        height: 20
        spacing: 6
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "sparkles"
            size: 12
            color: MvPalette.blue400
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 18 - 12 - (clearButton.visible ? 26 : 0) - 26
            text: "Ask mivra"
            color: OverlayTheme.textPrimary
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        IconButton {
            id: clearButton
            objectName: "askClear"
            visible: root.model.hasHistory
            iconName: "trash-2"
            help: "Clear this conversation"
            onClicked: root.model.clearHistory()
        }
        IconButton {
            objectName: "askClose"
            iconName: "x"
            help: "Close"
            onClicked: root.model.close()
        }
    }

    Flickable {
        id: conversation
        objectName: "askConversation"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.bottom: composer.top
        anchors.bottomMargin: 10
        x: 12
        width: parent.width - 24
        clip: true
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

        // The end comes into view for a new exchange (eased over 0.2 s) or a new phase (at once),
        // followed while that change is laid out (until the second frame after it) unless the
        // user scrolls meanwhile. Nothing else moves the view: a user who scrolled up stays.
        property int following: 0 // frames left to follow the end; 0: not following
        property bool eased: false
        function followToEnd(eased: bool) {
            conversation.eased = eased;
            conversation.following = 2;
            conversation.showEnd();
        }
        function showEnd() {
            const end = Math.max(0, conversation.contentHeight - conversation.height);
            if (conversation.eased) {
                toEnd.to = end;
                toEnd.restart();
            } else {
                toEnd.stop();
                conversation.contentY = end;
            }
        }
        onContentHeightChanged: if (conversation.following > 0) conversation.showEnd()
        onMovementStarted: {
            conversation.following = 0;
            toEnd.stop();
        }
        Connections {
            target: conversation.Window.window
            enabled: conversation.following > 0
            function onAfterAnimating() {
                conversation.following -= 1;
            }
        }
        NumberAnimation {
            id: toEnd
            target: conversation
            property: "contentY"
            duration: 200
            easing.type: Easing.OutQuad
        }

        Column {
            id: column
            width: conversation.width
            spacing: 12

            Repeater {
                model: root.model
                delegate: Column {
                    id: exchange
                    required property int index
                    required property string exchangeId
                    required property string question
                    required property string answer
                    required property list<string> followUps
                    required property var sources
                    required property var mentions
                    required property var cards

                    width: column.width
                    spacing: 6
                    MvText {
                        width: parent.width
                        text: exchange.question
                        color: OverlayTheme.textSecondary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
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
                                width: Math.min(mentionRow.implicitWidth + 10, column.width)
                                height: mentionRow.implicitHeight + 4
                                radius: 5
                                color: Qt.rgba(MvPalette.blue600.r, MvPalette.blue600.g,
                                               MvPalette.blue600.b, 0.25)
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
                                        objectName: "askMentionText"
                                        width: Math.min(implicitWidth, column.width - 22)
                                        text: mention.modelData.text
                                        elide: Text.ElideRight
                                        color: MvPalette.blue400
                                        font.pixelSize: 11
                                    }
                                }
                            }
                        }
                    }
                    TextEdit {
                        objectName: "askAnswer"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: exchange.answer
                        color: OverlayTheme.textPrimary
                        selectionColor: Qt.rgba(1, 1, 1, 0.25)
                        font.pixelSize: 13
                        wrapMode: TextEdit.Wrap
                    }
                    AnswerCards {
                        objectName: "askCards"
                        visible: exchange.cards.length > 0
                        width: parent.width
                        dark: true
                        cards: exchange.cards
                        busyId: root.model.busyItem
                        failedId: root.model.failedItem
                        onToggle: id => root.model.toggleActionItem(id)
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
                                maxWidth: column.width
                                onClicked: root.model.openSource(exchange.index, index)
                            }
                        }
                    }
                    Row {
                        spacing: 8
                        IconButton {
                            objectName: "askCopy"
                            iconName: root.model.copiedExchange === exchange.exchangeId ? "check" : "copy"
                            tint: root.model.copiedExchange === exchange.exchangeId
                                  ? MvPalette.green500 : OverlayTheme.textMuted
                            help: "Copy answer"
                            onClicked: root.model.copyAnswer(exchange.index)
                        }
                        IconButton {
                            iconName: "rotate-cw"
                            tint: OverlayTheme.textMuted
                            help: "Ask again"
                            enabled: root.model.phase !== OverlayAskModel.Thinking
                            onClicked: root.model.ask(exchange.question)
                        }
                    }
                    FlowLayout {
                        width: parent.width
                        spacing: 6
                        rowSpacing: 4
                        Repeater {
                            model: exchange.followUps
                            delegate: OverlaySuggestionChip {
                                required property string modelData
                                objectName: "askFollowUp"
                                label: modelData
                                maxWidth: column.width
                                onClicked: root.model.ask(modelData)
                            }
                        }
                    }
                }
            }

            MvText {
                id: askHint
                objectName: "askHint"
                visible: root.model.phase === OverlayAskModel.Idle && !root.model.hasHistory
                width: parent.width
                text: "Say “hey mivra” followed by a question, or type one below. Say “hey mivra, stop” to cancel."
                color: OverlayTheme.textSecondary
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            // The meeting's suggested questions, before the first exchange.
            Column {
                objectName: "askContextChips"
                visible: askHint.visible && root.model.contextChips.count > 0
                width: parent.width
                topPadding: 4
                spacing: 6
                MvText {
                    text: "THIS MEETING"
                    color: OverlayTheme.textMuted
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                }
                FlowLayout {
                    width: parent.width
                    spacing: 6
                    rowSpacing: 4
                    Repeater {
                        model: root.model.contextChips
                        delegate: OverlaySuggestionChip {
                            required property string value
                            objectName: "askContextChip"
                            context: true
                            maxWidth: column.width
                            onClicked: root.model.ask(value)
                        }
                    }
                }
            }
            Column {
                visible: root.model.phase === OverlayAskModel.Listening
                width: parent.width
                spacing: 6
                Row {
                    spacing: 8
                    // Breathes while the question is heard, and only while it can be seen.
                    Rectangle {
                        id: listeningDot
                        objectName: "askListeningDot"
                        y: 4
                        width: 8
                        height: 8
                        radius: 4
                        color: MvPalette.blue400
                        SequentialAnimation {
                            running: listeningDot.visible && root.displayed
                            loops: Animation.Infinite
                            onRunningChanged: if (!running) {
                                listeningDot.scale = 1
                                listeningDot.opacity = 1
                            }
                            ParallelAnimation {
                                NumberAnimation {
                                    target: listeningDot; property: "scale"
                                    from: 0.8; to: 1.4; duration: 900; easing.type: Easing.InOutQuad
                                }
                                NumberAnimation {
                                    target: listeningDot; property: "opacity"
                                    from: 1; to: 0.5; duration: 900; easing.type: Easing.InOutQuad
                                }
                            }
                            ParallelAnimation {
                                NumberAnimation {
                                    target: listeningDot; property: "scale"
                                    from: 1.4; to: 0.8; duration: 900; easing.type: Easing.InOutQuad
                                }
                                NumberAnimation {
                                    target: listeningDot; property: "opacity"
                                    from: 0.5; to: 1; duration: 900; easing.type: Easing.InOutQuad
                                }
                            }
                        }
                    }
                    MvText {
                        width: column.width - 24
                        text: root.model.question !== "" ? root.model.question : "Listening…"
                        color: root.model.question !== "" ? OverlayTheme.textPrimary
                                                          : OverlayTheme.textSecondary
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
                MvText {
                    width: parent.width
                    text: "Pause when you are done. Say “hey mivra, stop” or press close to abandon."
                    color: OverlayTheme.textMuted
                    font.pixelSize: 11
                    wrapMode: Text.Wrap
                }
            }
            Column {
                visible: root.model.phase === OverlayAskModel.Thinking
                         || root.model.phase === OverlayAskModel.Failed
                width: parent.width
                spacing: 6
                MvText {
                    width: parent.width
                    text: root.model.question
                    color: OverlayTheme.textSecondary
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                Row {
                    visible: root.model.phase === OverlayAskModel.Thinking
                    spacing: 8
                    MvSpinner {
                        running: parent.visible && root.displayed
                        size: 12
                        color: OverlayTheme.textSecondary
                    }
                    MvText {
                        text: "Thinking…"
                        color: OverlayTheme.textSecondary
                        font.pixelSize: 12
                    }
                }
                MvText {
                    objectName: "askFailure"
                    visible: root.model.phase === OverlayAskModel.Failed
                    width: parent.width
                    text: root.model.errorText
                    color: OverlayTheme.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Row {
        id: composer
        x: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 + 22
        width: parent.width - 24
        height: 28
        spacing: 6

        IconButton {
            id: tagButton
            objectName: "askTagPerson"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "user"
            iconSize: 12
            help: "Tag a person"
            enabled: root.model.people.length > 0
            onClicked: peopleToggle.toggle()

            PopupToggle {
                id: peopleToggle
                button: tagButton
                shown: people.visible
                onOpenRequested: people.open()
                onCloseRequested: people.close()
            }

            Basic.Popup {
                id: people
                y: -height - 6
                width: 200
                padding: 0
                topPadding: 4
                bottomPadding: 4
                background: Rectangle {
                    radius: 8
                    color: "#1F2329"
                    border.color: OverlayTheme.hairline
                }
                Column {
                    Repeater {
                        model: root.model.people
                        delegate: PointerButtonStyle {
                            id: person
                            required property string modelData
                            objectName: "askPerson"
                            width: 200
                            height: 26
                            onClicked: {
                                root.model.insertPerson(person.modelData);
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
                                    anchors.verticalCenter: parent.verticalCenter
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
            width: composer.width - 2 * 20 - 2 * 6
            height: 28
            radius: 8
            color: OverlayTheme.field
            TextInput {
                id: draft
                objectName: "askDraft"
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.draft
                color: OverlayTheme.textPrimary
                selectionColor: Qt.rgba(1, 1, 1, 0.25)
                font.pixelSize: 12
                clip: true
                onTextEdited: root.model.draft = text
                onAccepted: root.model.send()
                MvText {
                    visible: draft.text.length === 0
                    text: "Ask, @ a person, paste a meeting link…"
                    color: OverlayTheme.textMuted
                    font.pixelSize: 12
                }
            }
        }
        IconButton {
            objectName: "askSend"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "send"
            iconSize: 12
            help: "Ask"
            tint: root.model.canSend ? MvPalette.blue400 : OverlayTheme.textMuted
            enabled: root.model.canSend
            onClicked: root.model.send()
        }
    }
}
