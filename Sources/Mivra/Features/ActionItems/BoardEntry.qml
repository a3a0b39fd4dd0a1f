pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// One entry of the board: a meeting card's header, a "N Completed" section line, a task row or
// "New Task". Each draws its slice of the white card it belongs to; the last slice of a card
// leaves the 20 between cards. Only the part of the entry's kind is built (an entry keeps its
// kind), so a row costs what it shows.
Item {
    id: root

    required property int kind
    required property string groupId
    required property bool cardTop
    required property bool cardBottom
    required property string title
    required property string dateLabel
    required property string uriId
    required property string accessLevel
    required property string avatarLabel
    required property string avatarUrl
    required property list<stackAvatar> speakers
    required property int hiddenSpeakers
    required property string speakerNames
    required property string countLabel
    required property bool collapsed
    required property string sectionLabel
    required property real topPadding
    required property string itemId
    required property string text
    required property bool completed
    required property bool dismissed
    required property string timeLabel
    required property string textMarkup
    required property string timeMarkup
    required property string assigneeName
    required property bool assigneeAccent
    required property string initials
    required property string pictureUrl
    required property bool divider
    required property bool indented
    required property string newTaskMeeting

    property real columnX: 0
    property real columnWidth: 600
    property ActionItemsPageModel board
    // The part built for the entry's kind.
    property Item part: null

    readonly property real inset: 20 + (root.indented ? 48 : 0)
    readonly property real bodyTop: root.cardTop && root.kind !== ActionItemBoardRows.GroupHeader ? 20 : 0
    readonly property real bodyBottom: root.cardBottom ? 20 : 0

    objectName: root.kind === ActionItemBoardRows.Task ? "boardRow-" + root.itemId
              : root.kind === ActionItemBoardRows.GroupHeader ? "boardGroup-" + root.groupId
              : root.kind === ActionItemBoardRows.NewTask ? "newTask-" + root.groupId
              : "boardSection-" + root.groupId + "-" + root.sectionLabel
    height: slice.height + (root.cardBottom ? 20 : 0)

    // The card with its shadow, cut to this entry's slice: only its first slice shows the top
    // edge and only its last the bottom. The cut reaches past the card's sides, and past its top
    // and bottom where this slice holds them, so that the shadow shows around the card and
    // never at a cut.
    Item {
        id: cardCut
        readonly property real spill: 6
        x: root.columnX - cardCut.spill
        y: root.cardTop ? -cardCut.spill : 0
        width: root.columnWidth + 2 * cardCut.spill
        height: slice.height + (root.cardTop ? cardCut.spill : 0) + (root.cardBottom ? cardCut.spill : 0)
        clip: true

        Item {
            x: cardCut.spill
            y: root.cardTop ? cardCut.spill : -20
            width: root.columnWidth
            height: slice.height + (root.cardTop ? 0 : 20) + (root.cardBottom ? 0 : 20)

            SoftShadow {
                anchors.fill: parent
                radius: 16
                blur: 2
                offsetY: 1
                strength: 0.04
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "white"
                border.color: MvPalette.gray200
            }
        }
    }

    Item {
        id: slice
        objectName: "cardSlice"
        x: root.columnX
        width: root.columnWidth
        height: root.bodyTop + body.height + root.bodyBottom
        clip: true

        Item {
            id: body
            x: root.inset
            y: root.bodyTop
            width: slice.width - root.inset - 20
            height: root.part ? root.part.height : 0

            Repeater {
                model: 1
                delegate: root.kind === ActionItemBoardRows.GroupHeader ? headerPart
                        : root.kind === ActionItemBoardRows.SectionHeader ? sectionPart
                        : root.kind === ActionItemBoardRows.Task ? taskPart
                        : newTaskPart
                onItemAdded: (index, item) => root.part = item
            }
        }
    }

    // A meeting card's header.
    Component {
        id: headerPart
        Item {
            width: body.width
            height: 20 + headerRow.height + (root.collapsed ? 0 : 16)
            Row {
                id: headerRow
                y: 20
                width: parent.width
                spacing: 12
                // The meeting's speakers; a meeting without any (or none listed) shows one avatar.
                Item {
                    id: avatar
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property bool stacked: root.speakers.length > 0
                    width: avatar.stacked ? stack.implicitWidth : 32
                    height: 32
                    MeetingSpeakerStack {
                        id: stack
                        objectName: "groupSpeakers"
                        visible: avatar.stacked
                        anchors.verticalCenter: parent.verticalCenter
                        size: 32
                        ringOutside: true
                        speakers: avatar.stacked ? root.speakers : []
                        hiddenCount: root.hiddenSpeakers
                        names: root.speakerNames
                    }
                    MeetingSpeakerBubble {
                        objectName: "fallbackAvatar"
                        visible: !avatar.stacked
                        width: 32
                        height: 32
                        ringOutside: true
                        name: root.avatarLabel
                        initials: KitLogic.nameInitials(root.avatarLabel)
                        pictureUrl: avatar.stacked ? "" : root.avatarUrl
                        tint: KitLogic.meetingSpeakerColor(0)
                    }
                }
                // The title column ends at least 12 + 12 + 12 before the count: the row's spacing on
                // both sides of a 12-wide gap.
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: headerRow.width - avatar.width - count.width - 24 - 4 * 12 - countGap.width
                    spacing: 2
                    Row {
                        spacing: 6
                        width: parent.width
                        MvText {
                            objectName: "groupTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            // A hidden badge or link takes neither its width nor the row's spacing.
                            width: Math.min(implicitWidth, parent.width
                                            - (privacy.visible ? privacy.width + parent.spacing : 0)
                                            - (link.visible ? link.width + parent.spacing : 0))
                            text: root.title
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: MvPalette.slate800
                            font.pointSize: 13.5 * 0.75
                            font.weight: Font.DemiBold
                        }
                        MeetingPrivacyBadge {
                            id: privacy
                            anchors.verticalCenter: parent.verticalCenter
                            accessLevel: root.accessLevel
                        }
                        PointerButtonStyle {
                            id: link
                            objectName: "openMeeting"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.uriId !== ""
                            // The icon's own size: it stands the row's 6 after the title.
                            width: visible ? 13 : 0
                            height: 13
                            toolTipText: qsTr("Open source meeting")
                            contentItem: Lucide {
                                name: "external-link"
                                size: 13
                                color: MvPalette.slate400
                            }
                            // Built while the pointer is over the button.
                            Repeater {
                                model: link.hovering ? 1 : 0
                                delegate: Item {
                                    anchors.fill: parent
                                    MvToolTip {
                                        visible: link.hovering
                                        text: link.toolTipText
                                    }
                                }
                            }
                            onClicked: root.board.openMeeting(root.uriId)
                        }
                    }
                    MvText {
                        visible: root.dateLabel !== ""
                        text: root.dateLabel
                        color: MvPalette.slate400
                        font.pointSize: 12.5 * 0.75
                    }
                }
                Item {
                    id: countGap
                    width: 12
                    height: 1
                }
                MvText {
                    id: count
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.countLabel
                    color: MvPalette.slate400
                    font.pointSize: 12.5 * 0.75
                }
                PointerButtonStyle {
                    objectName: "collapseGroup"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    // An icon only: what it does names it.
                    Accessible.name: root.collapsed ? qsTr("Expand") : qsTr("Collapse")
                    contentItem: Item {
                        Lucide {
                            anchors.centerIn: parent
                            name: "chevron-down"
                            size: 14
                            color: MvPalette.slate400
                            rotation: root.collapsed ? -90 : 0
                        }
                    }
                    onClicked: root.board.toggleCollapsed(root.groupId)
                }
            }
        }
    }

    // "2 Completed", "1 Dismissed".
    Component {
        id: sectionPart
        Item {
            width: body.width
            height: root.topPadding + sectionRow.height + 4
            Row {
                id: sectionRow
                y: root.topPadding
                spacing: 6
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: 13
                    color: MvPalette.slate400
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.sectionLabel
                    color: MvPalette.slate400
                    font.pointSize: 12.5 * 0.75
                }
            }
        }
    }

    Component {
        id: taskPart
        Item {
            width: body.width
            height: task.height + (root.divider ? 1 : 0)
            Rectangle {
                visible: root.divider
                width: parent.width
                height: 1
                color: MvPalette.slate100
            }
            BoardTaskRow {
                id: task
                y: root.divider ? 1 : 0
                width: parent.width
                height: implicitHeight
                itemText: root.text
                completed: root.completed
                dismissed: root.dismissed
                timeLabel: root.timeLabel
                textMarkup: root.textMarkup
                timeMarkup: root.timeMarkup
                assigneeName: root.assigneeName
                assigneeAccent: root.assigneeAccent
                initials: root.initials
                pictureUrl: root.pictureUrl
                saving: root.board ? root.board.savingCount > 0 : false
                onToggled: root.board.toggleItem(root.itemId)
                onDismissToggled: root.board.toggleDismissed(root.itemId)
                onOpened: root.board.openItem(root.itemId)
            }
        }
    }

    // "New Task": 20 above it in a meeting card, 14 above and below in the flat card.
    Component {
        id: newTaskPart
        Item {
            id: newTask
            readonly property real above: (root.indented ? 20 : 14) + (root.divider ? 1 : 0)
            width: body.width
            height: newTask.above + newTaskButton.height + (root.indented ? 0 : 14)
            Rectangle {
                visible: root.divider
                width: parent.width
                height: 1
                color: MvPalette.slate100
            }
            PointerButtonStyle {
                id: newTaskButton
                objectName: "newTaskButton"
                y: newTask.above
                // As wide and as high as its label: the row beside it takes no click.
                contentItem: Row {
                    spacing: 10
                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "plus"
                        size: 16
                        color: MvPalette.slate400
                    }
                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("New Task")
                        color: MvPalette.slate400
                        font.pointSize: 13 * 0.75
                    }
                }
                onClicked: root.board.openCreate(root.newTaskMeeting)
            }
        }
    }
}
