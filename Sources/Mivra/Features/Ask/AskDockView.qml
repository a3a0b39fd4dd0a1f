pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// The Ask dock at the right of the window: the live and offer banners, the header with the chat's
// title (earlier chats), new chat and close, the conversation or the starters, the context chips,
// the composer; the earlier chats, the scope picker and the mention picker float over it.
Rectangle {
    id: root

    required property AskDockModel dock
    property bool sessionsOpen: false
    // The turn whose answer is being shared, and its share button.
    property string shareTurnId: ""
    property Item shareAnchor: null
    readonly property bool anyPanelOpen: root.sessionsOpen || composer.pickerOpen
                                         || root.shareTurnId !== ""

    width: root.dock.width
    color: "white"

    AskComposerController {
        id: composer
        dock: root.dock
        panelOpen: root.sessionsOpen || root.shareTurnId !== ""
        onCloseRequested: root.dock.isOpen = false
        onPanelsCloseRequested: root.closePanels()
    }
    // The dock's lists load as it opens (its model's `isOpen`); the view only takes the keyboard.
    Component.onCompleted: focusTimer.start()
    // The composer takes the keyboard once the dock has come in, unless the user has already
    // opened one of its panels (the chooser's search may hold the keyboard by then).
    Timer {
        id: focusTimer
        objectName: "askFocusTimer"
        interval: 150
        onTriggered: {
            if (!root.anyPanelOpen && root.shareTurnId.length === 0)
                composerArea.focusComposer()
        }
    }

    Column {
        id: top
        width: parent.width
        AskBanners {
            width: parent.width
            dock: root.dock
            onAccepted: composerArea.focusComposer()
        }
        // Header: 12 above and 8 below the title button, whose 4 above and below its circle make
        // it 36 tall.
        Item {
            objectName: "askHeader"
            width: parent.width
            height: 56
            PointerButtonStyle {
                id: title
                objectName: "askSessionsButton"
                x: 16
                y: 12
                topPadding: 4
                bottomPadding: 4
                rightPadding: 8
                onClicked: root.sessionsOpen = !root.sessionsOpen
                contentItem: Row {
                    spacing: 10
                    Rectangle {
                        width: 28
                        height: 28
                        radius: 14
                        color: MvPalette.blue50
                        Lucide { anchors.centerIn: parent; name: "sparkles"; size: 14; color: MvPalette.blue600 }
                    }
                    MvText {
                        objectName: "askHeaderTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        // What the button leaves it (circle, chevron, spacing and padding: 70),
                        // 2 + 8 + 2 before the header's icon buttons.
                        width: Math.min(implicitWidth,
                                        headerSpace.room(root.width - 16 - 12, headerButtons.width) - 70)
                        elide: Text.ElideRight
                        text: root.dock.chat.headerTitle
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Pelto.text
                    }
                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-down"
                        size: 14
                        color: MvPalette.gray400
                    }
                }
                MvToolTip { visible: title.hovering; text: "Earlier chats" }
            }
            MvFlexibleSpace { id: headerSpace; spacing: headerButtons.spacing; minimum: 8 }
            Row {
                id: headerButtons
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: title.verticalCenter
                spacing: 2
                DockIconButton {
                    objectName: "askNewChatButton"
                    iconName: "plus"
                    label: "New chat"
                    onClicked: root.startNewChat()
                }
                DockIconButton {
                    iconName: "panel-right"
                    iconSize: 18
                    label: "Close Ask mivra (Ctrl+J)"
                    onClicked: root.dock.isOpen = false
                }
            }
        }
    }

    AskConversation {
        id: conversation
        anchors.top: top.bottom
        anchors.bottom: bottom.top
        width: parent.width
        dock: root.dock
        // The request for the item, the caret at its end, ready for the new owner's name.
        onReassign: text => {
            composer.reassign(text)
            composerArea.focusComposer()
        }
        onShare: (turnId, anchor) => {
            root.sessionsOpen = false
            composer.pickerOpen = false
            const again = root.shareTurnId === turnId
            root.shareTurnId = again ? "" : turnId
            root.shareAnchor = again ? null : anchor
        }
    }

    Column {
        id: bottom
        anchors.bottom: parent.bottom
        width: parent.width
        Flickable {
            visible: root.dock.chat.hasTurns && root.dock.context.chipLabels.length > 0
            width: parent.width
            height: visible ? chipRow.height + 12 : 0
            contentWidth: chipRow.width + 32
            clip: true
            Row {
                id: chipRow
                x: 16
                y: 8
                spacing: 6
                Repeater {
                    model: root.dock.context.chipLabels
                    delegate: SuggestionChip {
                        required property string modelData
                        required property int index
                        text: modelData
                        tone: SuggestionTone.FollowUp
                        small: true
                        disabled: root.dock.chat.pending
                        onClicked: root.dock.askStarter(index)
                    }
                }
            }
        }
        AskComposerArea {
            id: composerArea
            x: 16
            width: parent.width - 32
            topPadding: 8
            bottomPadding: 12
            dock: root.dock
            composer: composer
            onScopePickerOpened: scopePicker.focusSearch()
        }
    }

    // The left edge and its resize handle.
    Rectangle {
        width: 1
        height: parent.height
        color: Pelto.border
    }
    MouseArea {
        width: 6
        height: parent.height
        cursorShape: Qt.SplitHCursor
        property real startX: 0
        property real startWidth: 0
        onPressed: mouse => {
            startX = mapToGlobal(mouse.x, 0).x
            // From the width shown: a small window may show the dock narrower than stored.
            startWidth = root.width
        }
        onPositionChanged: mouse => root.dock.resize(Math.max(340, Math.min(640, startWidth - (mapToGlobal(mouse.x, 0).x - startX))))
    }

    // The floating panels stand next to the control that opened them and stay inside the dock.
    function anchorOf(item: Item): rect {
        // Read so that a panel follows the dock's size and the turns' scrolling.
        const follows = root.width + root.height + conversation.scrollY + bottom.y
        if (!item || follows < 0)
            return Qt.rect(0, 0, 0, 0)
        return item.mapToItem(root, 0, 0, item.width, item.height)
    }
    function above(item: Item, panel: Item, gap: real): point {
        return AskPanelPlacement.above(Qt.size(root.width, root.height), root.anchorOf(item),
                                       Qt.size(panel.width, panel.height), gap)
    }

    // The mention picker, just above the composer area (overlapping it a little).
    AskMentionPicker {
        id: mentionPicker
        objectName: "askMentionPicker"
        readonly property point place: root.above(composerArea, mentionPicker, -4)
        x: mentionPicker.place.x
        y: mentionPicker.place.y
        visible: composer.mentionOpen
        composer: composer
    }
    // A click outside the panels closes them all and does nothing else.
    MouseArea {
        objectName: "askPanelCatcher"
        anchors.fill: parent
        visible: root.anyPanelOpen
        onClicked: root.closePanels()
    }
    AskSessionsPanel {
        id: sessionsPanel
        objectName: "askSessionsPanel"
        readonly property point place: AskPanelPlacement.below(
            Qt.size(root.width, root.height), root.anchorOf(title),
            Qt.size(sessionsPanel.width, sessionsPanel.height))
        visible: root.sessionsOpen
        x: sessionsPanel.place.x
        y: sessionsPanel.place.y
        width: Math.min(320, root.width - 16)
        dock: root.dock
        onNewChat: root.startNewChat()
        onOpened: {
            root.sessionsOpen = false
            composerArea.focusComposer()
        }
    }
    AskScopePicker {
        id: scopePicker
        objectName: "askScopePicker"
        readonly property point place: root.above(composerArea.scopePill, scopePicker, 8)
        visible: composer.pickerOpen
        x: scopePicker.place.x
        y: scopePicker.place.y
        width: Math.min(320, root.width - 16)
        dock: root.dock
        onChosen: uriId => {
            composer.chooseScope(uriId)
            composerArea.focusComposer()
        }
    }
    // Sharing: fresh at every opening, and for every turn the keyboard moves it to; drawn while
    // its turn and its button are there. (A declared property changes only with its value, so
    // the panel is not rebuilt while the turns change around it.)
    readonly property string sharedTurn: root.shareTurnId !== "" && root.shareAnchor !== null
                                         && root.dock.chat.hasTurns
                                         && root.dock.chat.turns.indexOf(root.shareTurnId) >= 0
                                         ? root.shareTurnId : ""
    Repeater {
        model: root.sharedTurn !== "" ? [root.sharedTurn] : []
        delegate: AskSlackSharePanel {
            id: sharePanel
            required property string modelData
            objectName: "askSharePanel"
            readonly property point place: root.above(root.shareAnchor, sharePanel, 8)
            x: sharePanel.place.x
            y: sharePanel.place.y
            dock: root.dock
            turnId: sharePanel.modelData
            onFinished: root.closePanels()
        }
    }

    function closePanels() {
        root.sessionsOpen = false
        composer.pickerOpen = false
        root.shareTurnId = ""
        root.shareAnchor = null
    }

    function startNewChat() {
        root.dock.chat.startNewChat()
        root.closePanels()
        composer.clear()
        composerArea.focusComposer()
    }
}
