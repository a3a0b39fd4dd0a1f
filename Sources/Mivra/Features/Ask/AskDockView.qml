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

    width: root.dock.width
    color: "white"

    AskComposerController {
        id: composer
        dock: root.dock
        onCloseRequested: root.dock.isOpen = false
        onPanelsCloseRequested: root.sessionsOpen = false
    }
    Component.onCompleted: {
        root.dock.loadSessions()
        root.dock.refreshChips()
        root.dock.loadSlackStatus()
        focusTimer.start()
    }
    Timer {
        id: focusTimer
        interval: 150
        onTriggered: composerArea.focusComposer()
    }

    Column {
        id: top
        width: parent.width
        AskBanners {
            width: parent.width
            dock: root.dock
            onAccepted: composerArea.focusComposer()
        }
        // Header.
        Item {
            width: parent.width
            height: 48
            Row {
                id: title
                x: 16
                anchors.verticalCenter: parent.verticalCenter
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
                    width: Math.min(implicitWidth, root.width - 170)
                    elide: Text.ElideRight
                    text: root.dock.headerTitle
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
                TapHandler { onTapped: root.sessionsOpen = !root.sessionsOpen }
                HoverHandler { id: titleHover; cursorShape: Qt.PointingHandCursor }
                MvToolTip { visible: titleHover.hovered; text: "Earlier chats" }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                DockIconButton {
                    icon: "plus"
                    label: "New chat"
                    onClicked: root.startNewChat()
                }
                DockIconButton {
                    icon: "panel-right"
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
        onReassign: text => composer.reassign(text)
    }

    Column {
        id: bottom
        anchors.bottom: parent.bottom
        width: parent.width
        Flickable {
            visible: root.dock.hasTurns && root.dock.chipLabels.length > 0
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
                    model: root.dock.chipLabels
                    delegate: SuggestionChip {
                        required property string modelData
                        required property int index
                        text: modelData
                        tone: "followUp"
                        small: true
                        disabled: root.dock.pending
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
            startWidth = root.dock.width
        }
        onPositionChanged: mouse => root.dock.resize(startWidth - (mapToGlobal(mouse.x, 0).x - startX))
    }

    // The mention picker, just above the composer card.
    AskMentionPicker {
        objectName: "askMentionPicker"
        x: 16
        y: bottom.y + composerArea.y - height + 4
        visible: composer.mentionOpen
        composer: composer
    }
    // Floating panels; a click outside closes them.
    MouseArea {
        anchors.fill: parent
        visible: root.sessionsOpen || composer.pickerOpen
        onClicked: {
            root.sessionsOpen = false
            composer.pickerOpen = false
        }
    }
    AskSessionsPanel {
        visible: root.sessionsOpen
        x: 8
        y: top.height + 6 - 8
        width: Math.min(320, root.width - 16)
        dock: root.dock
        onNewChat: root.startNewChat()
        onOpened: {
            root.sessionsOpen = false
            composerArea.focusComposer()
        }
    }
    AskScopePicker {
        visible: composer.pickerOpen
        x: Math.max(8, Math.min(root.width - width - 8, 16))
        y: bottom.y + composerArea.y + 40 - height - 8
        width: Math.min(320, root.width - 16)
        dock: root.dock
        onChosen: uriId => {
            composer.chooseScope(uriId)
            composerArea.focusComposer()
        }
    }

    function startNewChat() {
        root.dock.startNewChat()
        root.sessionsOpen = false
        composer.clear()
        composerArea.focusComposer()
    }
}
