pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// Between the header and the composer: the turns of the chat (kept at the bottom while an answer
// streams in), or while the chat is empty the starter questions (or "Opening chat…").
Item {
    id: root

    required property AskDockModel dock

    // How far the turns are scrolled: panels anchored in them follow.
    readonly property real scrollY: list.contentY

    signal reassign(string text)
    signal share(string turnId, Item anchor)

    clip: true

    ListView {
        id: list
        objectName: "askTurns"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        topMargin: 8
        bottomMargin: 8
        visible: root.dock.chat.hasTurns
        model: root.dock.chat.turns
        spacing: 20
        boundsBehavior: Flickable.StopAtBounds
        // No row is current: the list's own (invisible) highlight would otherwise chase the
        // growing answer's height, a frame of the window at a time, for as long as it grows.
        highlightFollowsCurrentItem: false
        delegate: AskTurnView {
            width: list.width
            dock: root.dock
            onReassign: text => root.reassign(text)
            onShare: (id, button) => root.share(id, button)
        }
        // A conversation shown afresh (a chat opened, the first question) starts at its first
        // turn; a further question scrolls to the end over 0.2 s; any change of the last
        // answer's length (streaming in, or its final text with the answer's end) puts the view
        // at its end at once, and keeps it there while what came is laid out (the rows, the
        // sources and cards of a finished answer) until the user scrolls.
        property int shownCount: 0
        property bool following: false
        onCountChanged: {
            const before = list.shownCount
            list.shownCount = list.count
            if (list.count === 0 || before === 0)
                list.following = false
            if (list.count === 0)
                return
            if (before === 0) {
                scroll.stop()
                list.positionViewAtBeginning()
                // Again once the first turns are laid out and the list is shown.
                Qt.callLater(list.positionViewAtBeginning)
            } else if (list.count > before) {
                list.scrollToEnd()
            }
        }
        Connections {
            target: root.dock.chat
            function onLastAnswerLengthChanged() {
                if (list.shownCount === 0)
                    return
                list.following = true
                if (!scroll.running)
                    list.positionViewAtEnd()
            }
        }
        onMovementStarted: list.following = false
        onContentHeightChanged: {
            if (list.following && list.shownCount > 0 && !scroll.running)
                list.positionViewAtEnd()
        }
        function scrollToEnd() {
            const from = list.contentY
            list.positionViewAtEnd()
            const to = list.contentY
            list.contentY = from
            scroll.from = from
            scroll.to = to
            scroll.restart()
        }
        MotionAnimation {
            id: scroll
            objectName: "askTurnsScroll"
            target: list
            property: "contentY"
            seconds: 0.2
            curve: Motion.EaseOut
            // The answer may have grown meanwhile: the end is where it is now.
            onFinished: {
                if (list.following || root.dock.chat.pending)
                    list.positionViewAtEnd()
            }
        }
    }

    Column {
        id: empty
        visible: !root.dock.chat.hasTurns
        x: 20
        width: parent.width - 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 8

        Row {
            visible: root.dock.chat.openingSession
            spacing: 8
            topPadding: 12
            bottomPadding: 12
            MvSpinner { size: MvControlSize.smallSpinner; running: root.dock.chat.openingSession }
            MvText { text: "Opening chat\u2026"; font.pixelSize: 14; color: MvPalette.gray400 }
        }
        MvText {
            visible: !root.dock.chat.openingSession && root.dock.context.startersAreChips
            leftPadding: 4
            text: root.dock.context.startersTitle.toUpperCase()
            font.pixelSize: 12
            font.weight: Font.Medium
            color: MvPalette.gray400
        }
        Repeater {
            model: root.dock.chat.openingSession ? [] : root.dock.context.starters
            delegate: SuggestionChip {
                required property string modelData
                required property int index
                objectName: "askStarter" + index
                text: modelData
                tone: root.dock.context.startersAreChips ? SuggestionTone.Context : SuggestionTone.Starter
                maxWidth: empty.width
                disabled: root.dock.chat.pending
                onClicked: root.dock.askStarter(index)
            }
        }
    }
}
