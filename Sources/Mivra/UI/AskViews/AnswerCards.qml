pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews

// An answer's cards: action items (open, complete or reopen, reassign) and talk time. The card
// changes nothing itself: it asks, shows a spinner on the item while the owner works, and a line
// under the item when the change was refused. `dark` is the call overlay's compact look: light
// text on a faint field, the toggle alone (no reassigning, no opening the item).
Column {
    id: root

    property var cards: []
    // The item whose status change runs, and the one last refused.
    property string busyId
    property string failedId
    property bool dark: false

    // The dark look's colours (the overlay's own, over its dark surface).
    readonly property color darkPrimary: Qt.rgba(1, 1, 1, 0.95)
    readonly property color darkSecondary: "#A3AAB6"
    readonly property color darkMuted: "#777E8A"
    readonly property color darkField: Qt.rgba(1, 1, 1, 0.09)
    readonly property color darkHairline: Qt.rgba(1, 1, 1, 0.12)

    signal setStatus(string actionItemId, string status)
    // The same click, for an owner that decides the new status itself.
    signal toggle(string actionItemId)
    signal reassign(string text)
    signal openItem(string actionItemId)

    spacing: root.dark ? 6 : 8

    Repeater {
        model: root.cards
        delegate: Rectangle {
            id: card
            required property askCard modelData
            width: root.width
            height: (card.modelData.kind === AskCardKind.Talk ? talk.height + (root.dark ? 16 : 20)
                                                    : actions.height)
            radius: root.dark ? 8 : 12
            color: root.dark ? root.darkField : "white"
            border.color: root.dark ? "transparent" : MvPalette.gray200
            border.width: root.dark ? 0 : 1
            clip: true

            Column {
                id: actions
                visible: card.modelData.kind === AskCardKind.Actions
                width: parent.width
                Repeater {
                    model: card.modelData.kind === AskCardKind.Actions ? card.modelData.items : []
                    delegate: Item {
                        id: row
                        objectName: "cardItem-" + row.modelData.actionItemId
                        required property askCardItem modelData
                        required property int index
                        readonly property bool divided: row.index < card.modelData.items.length - 1
                        width: actions.width
                        // The insets above and below the content, then the 1-pt line to the
                        // next row under the lower inset.
                        height: (root.dark ? textColumn.height + 12
                                           : Math.max(textColumn.height, 28) + 20) + (row.divided ? 1 : 0)
                        // Beside it, past a flexible space: the dock's buttons (12 from each,
                        // no minimum), or the overlay's toggle icon (8 from each, at least 4).
                        MvFlexibleSpace { id: buttonsSpace; spacing: 12; minimum: 0 }
                        MvFlexibleSpace { id: toggleSpace; spacing: 8; minimum: 4 }
                        Column {
                            id: textColumn
                            x: root.dark ? 8 : 12
                            y: root.dark ? 6 : 10
                            width: root.dark ? toggleSpace.room(parent.width - 2 * textColumn.x, darkToggle.iconSize)
                                             : buttonsSpace.room(parent.width - 2 * textColumn.x, buttons.width)
                            spacing: 2
                            // The item's text opens it; in the overlay's look it only reads.
                            PointerButtonStyle {
                                objectName: "cardItemOpen"
                                width: parent.width
                                enabled: !root.dark
                                focusPolicy: root.dark ? Qt.NoFocus : Qt.TabFocus
                                Accessible.role: root.dark ? Accessible.StaticText : Accessible.Button
                                onClicked: root.openItem(row.modelData.actionItemId)
                                contentItem: MvSpacedText {
                                    objectName: "cardItemText"
                                    text: row.modelData.text
                                    wrapMode: Text.Wrap
                                    maximumLineCount: root.dark ? 2 : 1000
                                    elide: Text.ElideRight
                                    font.pointSize: (root.dark ? 11.5 : 13.5) * 0.75
                                    // 2 between the lines in the dock's look.
                                    lineSpacing: root.dark ? 0 : 2
                                    color: root.dark ? root.darkPrimary : Pelto.text
                                }
                            }
                            Row {
                                spacing: root.dark ? 5 : 6
                                Rectangle {
                                    width: pill.implicitWidth + (root.dark ? 10 : 12)
                                    height: pill.implicitHeight + 2
                                    radius: height / 2
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: root.dark ? root.darkField : row.modelData.pillFill
                                    Text {
                                        id: pill
                                        objectName: "cardItemStatus"
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: row.modelData.status
                                        font.pointSize: (root.dark ? 9.5 : 11) * 0.75
                                        font.weight: Font.Medium
                                        color: root.dark ? (row.modelData.isOpen ? MvPalette.blue400
                                                                                 : root.darkSecondary)
                                             : row.modelData.pillText
                                    }
                                }
                                Text {
                                    width: Math.min(implicitWidth, textColumn.width - pill.implicitWidth - 16)
                                    textFormat: Text.PlainText
                                    text: row.modelData.owner
                                    elide: Text.ElideRight
                                    font.pixelSize: root.dark ? 10 : 12
                                    color: root.dark ? root.darkSecondary : MvPalette.gray500
                                }
                                Text {
                                    visible: row.modelData.note !== ""
                                    // Cut short before the buttons.
                                    width: Math.max(0, Math.min(implicitWidth, textColumn.width - x))
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: "\u00B7 " + row.modelData.note
                                    font.pixelSize: 12
                                    color: MvPalette.gray400
                                }
                            }
                            Text {
                                objectName: "cardItemFailure"
                                visible: root.failedId === row.modelData.actionItemId
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: "Could not update. Try again."
                                font.pixelSize: root.dark ? 10 : 12
                                color: root.dark ? "#F87171" : Pelto.red
                            }
                        }
                        // The dark look's toggle: its 11-point icon 6 below the row's top and
                        // 8 in from its end (a spinner while its change runs), taking clicks 4
                        // around it.
                        PointerButtonStyle {
                            id: darkToggle
                            readonly property real iconSize: 11
                            objectName: "cardItemToggle"
                            visible: root.dark
                            anchors.right: parent.right
                            anchors.rightMargin: 8 - darkToggle.padding
                            y: 6 - darkToggle.padding
                            padding: 4
                            width: darkToggle.iconSize + 2 * darkToggle.padding
                            height: width
                            enabled: root.busyId === ""
                            contentItem: Item {
                                Lucide {
                                    anchors.centerIn: parent
                                    visible: root.busyId !== row.modelData.actionItemId
                                    name: row.modelData.isOpen ? "check" : "rotate-ccw"
                                    size: 11
                                    color: root.darkSecondary
                                    opacity: darkToggle.enabled ? 1 : 0.45
                                }
                                MvSpinner {
                                    size: MvControlSize.miniSpinner
                                    objectName: "cardItemSpinner"
                                    anchors.centerIn: parent
                                    color: root.darkSecondary
                                    visible: root.busyId === row.modelData.actionItemId
                                    running: visible
                                }
                            }
                            onClicked: {
                                root.setStatus(row.modelData.actionItemId,
                                               row.modelData.isOpen ? "completed" : "open")
                                root.toggle(row.modelData.actionItemId)
                            }
                            MvToolTip {
                                objectName: "cardItemToggleTip"
                                text: row.modelData.isOpen ? "Complete" : "Reopen"
                                visible: darkToggle.hovering
                            }
                        }
                        Row {
                            id: buttons
                            visible: !root.dark
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            // At the top of the row, level with the item's first line.
                            y: 10
                            spacing: 2
                            DockIconButton {
                                objectName: "cardItemComplete"
                                width: 28
                                height: 28
                                hoverLook: false
                                iconName: row.modelData.isOpen ? "check" : "rotate-cw"
                                label: row.modelData.isOpen ? "Complete" : "Reopen"
                                enabledButton: root.busyId === ""
                                busy: root.busyId === row.modelData.actionItemId
                                onClicked: {
                                    root.setStatus(row.modelData.actionItemId,
                                                   row.modelData.isOpen ? "completed" : "open")
                                    root.toggle(row.modelData.actionItemId)
                                }
                            }
                            DockIconButton {
                                objectName: "cardItemReassign"
                                width: 28
                                height: 28
                                hoverLook: false
                                iconName: "user"
                                label: "Reassign"
                                enabledButton: root.busyId === ""
                                onClicked: root.reassign(row.modelData.text)
                            }
                        }
                        Rectangle {
                            objectName: "cardItemDivider"
                            visible: row.divided
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: root.dark ? root.darkHairline : MvPalette.gray100
                        }
                    }
                }
            }
            Column {
                id: talk
                visible: card.modelData.kind === AskCardKind.Talk
                x: root.dark ? 8 : 12
                y: root.dark ? 8 : 10
                width: parent.width - 2 * talk.x
                spacing: root.dark ? 5 : 6
                Text {
                    textFormat: Text.PlainText
                    text: card.modelData.header
                    font.pointSize: (root.dark ? 9.5 : 12) * 0.75
                    font.weight: root.dark ? Font.DemiBold : Font.Medium
                    color: root.dark ? root.darkMuted : MvPalette.gray400
                    width: parent.width
                    elide: Text.ElideRight
                    // 8 above the first speaker in the dock's look, the rows 6 apart.
                    bottomPadding: root.dark ? 0 : 2
                }
                Repeater {
                    model: card.modelData.kind === AskCardKind.Talk ? card.modelData.speakers : []
                    delegate: Row {
                        id: speaker
                        required property askSpeakerRow modelData
                        readonly property real nameWidth: root.dark ? 78 : 112
                        readonly property real figuresWidth: root.dark ? 32 : 80
                        spacing: root.dark ? 6 : 8
                        width: talk.width
                        // The name, cut to what leaves room for " (you)" after it (grey in
                        // the dock's look).
                        Row {
                            width: speaker.nameWidth
                            Text {
                                objectName: "cardSpeakerName"
                                width: Math.min(implicitWidth, speaker.nameWidth
                                                - (youMark.visible ? youMark.implicitWidth : 0))
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: speaker.modelData.name
                                font.pointSize: (root.dark ? 10.5 : 13) * 0.75
                                color: root.dark ? root.darkPrimary : MvPalette.gray800
                            }
                            Text {
                                id: youMark
                                objectName: "cardSpeakerYou"
                                visible: speaker.modelData.you
                                text: " (you)"
                                font.pointSize: (root.dark ? 10.5 : 13) * 0.75
                                color: root.dark ? root.darkPrimary : MvPalette.gray400
                            }
                        }
                        Rectangle {
                            width: talk.width - speaker.nameWidth - speaker.figuresWidth
                                   - 2 * speaker.spacing
                            height: root.dark ? 6 : 8
                            radius: height / 2
                            anchors.verticalCenter: parent.verticalCenter
                            color: root.dark ? root.darkField : MvPalette.gray100
                            Rectangle {
                                width: Math.max(2, parent.width * speaker.modelData.fraction)
                                height: parent.height
                                radius: height / 2
                                color: root.dark ? Qt.rgba(MvPalette.blue400.r, MvPalette.blue400.g,
                                                           MvPalette.blue400.b,
                                                           speaker.modelData.you ? 1 : 0.6)
                                     : speaker.modelData.you ? MvPalette.blue600 : MvPalette.blue300
                            }
                        }
                        Text {
                            width: speaker.figuresWidth
                            horizontalAlignment: Text.AlignRight
                            textFormat: Text.PlainText
                            text: speaker.modelData.figures
                            font.pixelSize: root.dark ? 10 : 13
                            font.weight: root.dark ? Font.Medium : Font.Normal
                            color: root.dark ? root.darkSecondary : MvPalette.gray500
                        }
                    }
                }
            }
        }
    }
}
