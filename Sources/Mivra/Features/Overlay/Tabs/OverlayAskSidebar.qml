pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The overlay's Ask sidebar, 280 wide: the exchanges of this call, the current question in its
// phase (waiting, hearing, thinking, failed), and the composer (tag a person, type, send).
Item {
    id: root

    required property OverlayAskModel model
    // Whether the panel's window is shown: the listening dot and spinner rest while it is not.
    property bool displayed: true
    // The radius of the panel's corners it stands in: its fill follows them on its right side.
    property real cornerRadius: 0

    width: 280

    // The caret goes to the composer only when the user opened the Ask from the pill, as soon as
    // the sidebar shows. An answer, a spoken question or the sidebar appearing never moves it: the
    // user may be typing in another field of the panel.
    property bool composerWanted: false
    function focusComposerIfWanted() {
        if (!root.composerWanted || !root.visible || !root.model.open)
            return;
        root.composerWanted = false;
        composer.focusDraft();
    }
    onVisibleChanged: root.focusComposerIfWanted()
    Connections {
        target: root.model
        function onComposerFocusRequested() {
            root.composerWanted = true;
            root.focusComposerIfWanted();
        }
        function onPhaseChanged() {
            // An Ask that closed before it showed asks for nothing more.
            if (!root.model.open)
                root.composerWanted = false;
        }
        function onFollowRequested(eased: bool) {
            conversation.followToEnd(eased);
        }
    }
    Component.onCompleted: {
        if (root.model.open)
            conversation.followToEnd(false);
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

    // One text line tall: the icons are laid out at their own size (each still clicked just
    // beside it), so the close "x" ends at the padding.
    Row {
        id: header
        x: 12
        y: 12
        width: parent.width - 24
        height: title.implicitHeight
        spacing: 6
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "sparkles"
            size: 12
            color: MvPalette.blue400
        }
        MvText {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 18 - (clearButton.visible ? clearButton.width + 6 : 0)
                   - closeButton.width - 6
            text: "Ask mivra"
            color: OverlayTheme.textPrimary
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        OverlaySmallIconButton {
            id: clearButton
            objectName: "askClear"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.hasHistory
            iconName: "trash-2"
            help: "Clear this conversation"
            onClicked: root.model.clearHistory()
        }
        OverlaySmallIconButton {
            id: closeButton
            objectName: "askClose"
            anchors.verticalCenter: parent.verticalCenter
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
        MotionAnimation {
            id: toEnd
            target: conversation
            property: "contentY"
            seconds: 0.2
            curve: Motion.EaseOut
        }

        // The exchanges, then what the current phase shows, each item 12 from the next.
        Column {
            id: column
            width: conversation.width
            spacing: 12

            readonly property int phase: root.model.phase

            Repeater {
                model: root.model
                delegate: OverlayAskExchange {
                    width: column.width
                    askModel: root.model
                }
            }

            MvSpacedText {
                id: askHint
                objectName: "askHint"
                visible: column.phase === OverlayAskModel.Idle && !root.model.hasHistory
                width: parent.width
                text: "Say “hey mivra” followed by a question, or type one below. Say “hey mivra, stop” to cancel."
                color: OverlayTheme.textSecondary
                font.pointSize: 11.5 * 0.75
                wrapMode: Text.Wrap
                lineSpacing: 2
            }
            // The meeting's suggested questions, before the first exchange.
            MvText {
                objectName: "askContextLabel"
                visible: contextChips.visible
                topPadding: 4
                text: "THIS MEETING"
                color: OverlayTheme.textMuted
                font.pointSize: 9.5 * 0.75
                font.weight: Font.DemiBold
            }
            FlowLayout {
                id: contextChips
                objectName: "askContextChips"
                visible: askHint.visible && root.model.contextChips.count > 0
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

            // Hearing a question: the dot breathes beside the words heard so far.
            Row {
                objectName: "askListening"
                visible: column.phase === OverlayAskModel.Listening
                spacing: 8
                Rectangle {
                    id: listeningDot
                    objectName: "askListeningDot"
                    y: 4
                    width: 8
                    height: 8
                    radius: 4
                    color: MvPalette.blue400
                    scale: 0.8
                    // Only while it can be seen; with reduced motion it rests, small and opaque.
                    SequentialAnimation {
                        running: listeningDot.visible && root.displayed && !Motion.reduced
                        loops: Animation.Infinite
                        onRunningChanged: if (!running) {
                            listeningDot.scale = 0.8
                            listeningDot.opacity = 1
                        }
                        ParallelAnimation {
                            MotionAnimation {
                                target: listeningDot; property: "scale"
                                from: 0.8; to: 1.4; seconds: 0.9; curve: Motion.EaseInOut
                            }
                            MotionAnimation {
                                target: listeningDot; property: "opacity"
                                from: 1; to: 0.5; seconds: 0.9; curve: Motion.EaseInOut
                            }
                        }
                        ParallelAnimation {
                            MotionAnimation {
                                target: listeningDot; property: "scale"
                                from: 1.4; to: 0.8; seconds: 0.9; curve: Motion.EaseInOut
                            }
                            MotionAnimation {
                                target: listeningDot; property: "opacity"
                                from: 0.5; to: 1; seconds: 0.9; curve: Motion.EaseInOut
                            }
                        }
                    }
                }
                MvSpacedText {
                    id: heard
                    objectName: "askListeningText"
                    width: column.width - 16
                    text: root.model.question !== "" ? root.model.question : "Listening…"
                    color: root.model.question !== "" ? OverlayTheme.textPrimary
                                                      : OverlayTheme.textSecondary
                    font.pointSize: 12.5 * 0.75
                    wrapMode: Text.Wrap
                    lineSpacing: 3
                }
            }
            MvText {
                visible: column.phase === OverlayAskModel.Listening
                width: parent.width
                text: "Pause when you are done. Say “hey mivra, stop” or press close to abandon."
                color: OverlayTheme.textMuted
                font.pointSize: 10.5 * 0.75
                wrapMode: Text.Wrap
            }

            OverlayAskQuestion {
                objectName: "askQuestion"
                visible: column.phase === OverlayAskModel.Thinking
                         || column.phase === OverlayAskModel.Failed
                width: parent.width
                text: root.model.question
            }
            Row {
                objectName: "askThinking"
                visible: column.phase === OverlayAskModel.Thinking
                spacing: 8
                MvSpinner {
                    size: MvControlSize.smallSpinner
                    anchors.verticalCenter: parent.verticalCenter
                    running: parent.visible && root.displayed
                    color: OverlayTheme.textSecondary
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Thinking…"
                    color: OverlayTheme.textSecondary
                    font.pixelSize: 12
                }
            }
            MvText {
                objectName: "askFailure"
                visible: column.phase === OverlayAskModel.Failed
                width: parent.width
                text: root.model.errorText
                color: OverlayTheme.textSecondary
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            // The end the conversation scrolls to.
            Item {
                width: parent.width
                height: 1
            }
        }
    }

    OverlayAskComposer {
        id: composer
        x: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 + 22
        width: parent.width - 24
        askModel: root.model
    }
}
