pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// The earlier chats under the dock's title: "New chat", then the chats (the open one tinted),
// each with a delete button under the pointer.
Rectangle {
    id: root

    // Floats over the dock beside the control that opened it.
    readonly property string overlaps: "the dock under it"

    required property AskDockModel dock

    signal newChat()
    signal opened()

    height: column.height
    radius: 14
    // Left open, the dock keeps the rows: their times are counted again at each opening.
    onVisibleChanged: {
        if (root.visible)
            root.dock.chat.sessions.refreshTimes()
    }
    color: "white"
    border.color: MvPalette.gray200

    SoftShadow {
        z: -1
        anchors.fill: parent
        radius: root.radius
        blur: 26
        offsetY: 10
        strength: 0.14
    }
    Column {
        id: column
        width: parent.width
        PopoverRow {
            objectName: "askNewChatRow"
            width: parent.width
            topPadding: 10
            bottomPadding: 10
            onClicked: root.newChat()
            panel: root
            Row {
                spacing: 8
                Lucide { anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 16; color: MvPalette.gray500 }
                MvText { anchors.verticalCenter: parent.verticalCenter; text: "New chat"; font.pixelSize: 14; font.weight: Font.Medium; color: Pelto.text }
            }
        }
        Rectangle { width: parent.width; height: 1; color: MvPalette.gray100 }
        // The earlier chats scroll past 320, with their scroll bar; the note (none yet, or the
        // failed load) heads the list. Only the rows in sight are made.
        Column {
            id: list
            objectName: "askSessionsScroll"
            width: parent.width
            topPadding: 4
            bottomPadding: 4
            MvText {
                id: note
                readonly property bool failed: root.dock.chat.sessionsError !== ""
                objectName: "askSessionsNote"
                visible: failed || rows.count === 0
                width: parent.width
                padding: 12
                wrapMode: Text.Wrap
                text: failed ? root.dock.chat.sessionsError : "Chats you start are kept here."
                font.pixelSize: 13
                color: failed ? Pelto.red : MvPalette.gray400
            }
            ListView {
                id: rows
                objectName: "askSessionsRows"
                width: parent.width
                height: Math.min(rows.contentHeight, 320 - list.topPadding - list.bottomPadding
                                                     - (note.visible ? note.height : 0))
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    objectName: "askSessionsBar"
                    policy: Basic.ScrollBar.AsNeeded
                }
                model: root.dock.chat.sessions
                delegate: Item {
                    id: row
                    required property int index
                    required property string title
                    required property string subtitle
                    required property bool active
                    width: rows.width
                    // 8 above and below the title and subtitle.
                    height: openButton.height + 16
                    // Down to the panel's rounded bottom, the fill keeps inside its corners.
                    PanelRowFill {
                        anchors.fill: parent
                        panel: root
                        panelY: list.y + rows.y + row.y - rows.contentY
                        color: row.active ? Qt.rgba(0.937, 0.965, 1, 0.6)
                             : rowHover.hovered ? MvPalette.gray50 : "transparent"
                    }
                    // The title and subtitle: all of their rectangle opens the chat.
                    PointerButtonStyle {
                        id: openButton
                        objectName: "askSessionOpen"
                        x: 12
                        y: 8
                        // 8 before the delete button.
                        width: deleteButton.x - 8 - x
                        onClicked: {
                            root.dock.chat.openSession(row.index)
                            root.opened()
                        }
                        contentItem: Column {
                            spacing: 2
                            MvText { width: parent.width; elide: Text.ElideRight; text: row.title; font.pixelSize: 14; color: Pelto.text }
                            MvText { width: parent.width; elide: Text.ElideRight; text: row.subtitle; font.pixelSize: 12; color: MvPalette.gray500 }
                        }
                    }
                    // Shown, and acting, only while the pointer is over the row or the keyboard is on
                    // it: a tap where it hides (it was hidden when pressed) deletes nothing.
                    PointerButtonStyle {
                        id: deleteButton
                        readonly property bool shown: rowHover.hovered || deleteButton.visualFocus
                        property bool pressedShown: false
                        objectName: "askSessionDelete"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        y: 8
                        // 4 around the icon: a 22-point target.
                        padding: 4
                        restOpacity: deleteButton.shown ? 1 : 0
                        onPressed: deleteButton.pressedShown = deleteButton.shown
                        onClicked: {
                            if (deleteButton.pressedShown)
                                root.dock.chat.deleteSession(row.index)
                        }
                        contentItem: Lucide {
                            name: "trash-2"
                            size: 14
                            color: MvPalette.gray300
                        }
                        MvToolTip { visible: deleteButton.hovering; text: "Delete chat" }
                    }
                    HoverHandler {
                        id: rowHover
                        cursorShape: Qt.PointingHandCursor
                        onHoveredChanged: if (rowHover.hovered) root.dock.chat.sessions.refreshTimes(row.index)
                    }
                }
            }
        }
    }
}
