pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews

// An answer's cards: action items (open, complete or reopen, reassign) and talk time. The card
// changes nothing itself: it asks, shows a spinner on the item while the owner works, and a line
// under the item when the change was refused.
Column {
    id: root

    property var cards: []
    // The item whose status change runs, and the one last refused.
    property string busyId
    property string failedId

    signal setStatus(string actionItemId, string status)
    signal reassign(string text)
    signal openItem(string actionItemId)

    spacing: 8

    Repeater {
        model: root.cards
        delegate: Rectangle {
            id: card
            required property askCard modelData
            width: root.width
            height: (card.modelData.kind === "talk" ? talk.height + 20 : actions.height)
            radius: 12
            color: "white"
            border.color: MvPalette.gray200
            clip: true

            Column {
                id: actions
                visible: card.modelData.kind === "actions"
                width: parent.width
                Repeater {
                    model: card.modelData.kind === "actions" ? card.modelData.items : []
                    delegate: Item {
                        id: row
                        required property askCardItem modelData
                        required property int index
                        width: actions.width
                        height: Math.max(textColumn.height, 28) + 20
                        Column {
                            id: textColumn
                            x: 12
                            y: 10
                            width: parent.width - 24 - buttons.width - 12
                            spacing: 2
                            Text {
                                width: parent.width
                                text: row.modelData.text
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: Pelto.text
                                TapHandler { onTapped: root.openItem(row.modelData.actionItemId) }
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                            }
                            Row {
                                spacing: 6
                                Rectangle {
                                    width: pill.implicitWidth + 12
                                    height: pill.implicitHeight + 2
                                    radius: height / 2
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: row.modelData.done ? MvPalette.emerald50
                                         : row.modelData.status === "dismissed" ? MvPalette.gray100
                                         : MvPalette.blue50
                                    Text {
                                        id: pill
                                        anchors.centerIn: parent
                                        text: row.modelData.status
                                        font.pixelSize: 11
                                        font.weight: Font.Medium
                                        color: row.modelData.done ? MvPalette.emerald700
                                             : row.modelData.status === "dismissed" ? MvPalette.gray500
                                             : MvPalette.blue700
                                    }
                                }
                                Text {
                                    text: row.modelData.owner
                                    font.pixelSize: 12
                                    color: MvPalette.gray500
                                }
                                Text {
                                    visible: row.modelData.note !== ""
                                    text: "\u00B7 " + row.modelData.note
                                    font.pixelSize: 12
                                    color: MvPalette.gray400
                                }
                            }
                            Text {
                                visible: root.failedId === row.modelData.actionItemId
                                text: "Could not update. Try again."
                                font.pixelSize: 12
                                color: Pelto.red
                            }
                        }
                        Row {
                            id: buttons
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            DockIconButton {
                                width: 28
                                height: 28
                                icon: row.modelData.isOpen ? "check" : "rotate-cw"
                                label: row.modelData.isOpen ? "Complete" : "Reopen"
                                enabledButton: root.busyId === ""
                                opacity: 1
                                onClicked: root.setStatus(row.modelData.actionItemId,
                                                          row.modelData.isOpen ? "completed" : "open")
                                MvSpinner {
                                    anchors.centerIn: parent
                                    size: 14
                                    visible: root.busyId === row.modelData.actionItemId
                                }
                            }
                            DockIconButton {
                                width: 28
                                height: 28
                                icon: "user"
                                label: "Reassign"
                                enabledButton: root.busyId === ""
                                onClicked: root.reassign(row.modelData.text)
                            }
                        }
                        Rectangle {
                            visible: row.index < card.modelData.items.length - 1
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: MvPalette.gray100
                        }
                    }
                }
            }
            Column {
                id: talk
                visible: card.modelData.kind === "talk"
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 6
                Text {
                    text: card.modelData.header
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: MvPalette.gray400
                    width: parent.width
                    elide: Text.ElideRight
                }
                Repeater {
                    model: card.modelData.kind === "talk" ? card.modelData.speakers : []
                    delegate: Row {
                        id: speaker
                        required property askSpeakerRow modelData
                        spacing: 8
                        width: talk.width
                        Text {
                            width: 112
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: speaker.modelData.name + (speaker.modelData.you ? " (you)" : "")
                            font.pixelSize: 13
                            color: MvPalette.gray800
                        }
                        Rectangle {
                            width: talk.width - 112 - 80 - 16
                            height: 8
                            radius: 4
                            anchors.verticalCenter: parent.verticalCenter
                            color: MvPalette.gray100
                            Rectangle {
                                width: Math.max(2, parent.width * speaker.modelData.fraction)
                                height: parent.height
                                radius: 4
                                color: speaker.modelData.you ? MvPalette.blue600 : MvPalette.blue300
                            }
                        }
                        Text {
                            width: 80
                            horizontalAlignment: Text.AlignRight
                            text: speaker.modelData.figures
                            font.pixelSize: 13
                            color: MvPalette.gray500
                        }
                    }
                }
            }
        }
    }
}
