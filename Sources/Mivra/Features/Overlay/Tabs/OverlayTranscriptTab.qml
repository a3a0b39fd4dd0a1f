pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The transcript tab: the search field (with "@speaker" chips), the notetaker's status and the
// copy button over the live transcript's speaker groups, which follow the newest line and centre
// a moment another part of the overlay asked for.
Item {
    id: root

    required property OverlayTranscriptModel model
    required property MeetingOverlayState overlayState

    Component.onCompleted: {
        root.model.reset();
        if (!root.overlayState.hasNavigationRequest)
            list.showEnd();
    }

    Column {
        id: top
        width: parent.width

        // 9 above and below the tallest of its pieces; the search field 6 above and below its
        // text, so both follow the font.
        Row {
            id: header
            objectName: "transcriptHeader"
            x: 12
            width: parent.width - 24
            height: Math.max(searchRow.height, copyButton.height,
                             statusCapsule.visible ? statusCapsule.height : 0) + 18
            spacing: 8

            Rectangle {
                id: searchRow
                objectName: "transcriptSearchRow"
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 8 - copyButton.width
                       - (statusCapsule.visible ? statusCapsule.width + 8 : 0)
                height: search.implicitHeight + 12
                radius: 8
                color: OverlayTheme.field

                Lucide {
                    id: searchIcon
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 13
                    color: OverlayTheme.textMuted
                }
                TextInput {
                    id: search
                    objectName: "transcriptSearch"
                    anchors.left: searchIcon.right
                    anchors.leftMargin: 7
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.query
                    color: OverlayTheme.textPrimary
                    selectionColor: Qt.rgba(1, 1, 1, 0.25)
                    font.pointSize: 12.5 * 0.75
                    clip: true
                    onTextEdited: root.model.query = text
                    Keys.onEscapePressed: root.model.clearQuery()

                    MvText {
                        objectName: "transcriptSearchPlaceholder"
                        visible: search.text.length === 0
                        // In a narrow tab it ends in "…" rather than being cut mid-word.
                        width: search.width
                        elide: Text.ElideRight
                        text: "Search transcript or @speaker…"
                        color: OverlayTheme.textMuted
                        font.pointSize: 12.5 * 0.75
                    }
                }
            }
            Rectangle {
                id: statusCapsule
                objectName: "botStatusCapsule"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.botStatusTitle !== ""
                width: statusText.implicitWidth + 16
                height: statusText.implicitHeight + 10
                radius: height / 2
                color: OverlayTheme.field
                MvText {
                    id: statusText
                    anchors.centerIn: parent
                    text: root.model.botStatusTitle
                    color: OverlayTheme.textSecondary
                    font.pointSize: 10.5 * 0.75
                    font.weight: Font.DemiBold
                }
            }
            PointerButtonStyle {
                id: copyButton
                objectName: "copyTranscriptButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 25
                height: 25
                onClicked: root.model.copyTranscript()
                contentItem: Item {
                    Lucide {
                        anchors.centerIn: parent
                        name: root.model.copied ? "check" : "copy"
                        size: 13
                        color: root.model.copied ? MvPalette.blue400 : OverlayTheme.textSecondary
                    }
                }
                MvToolTip {
                    text: "Copy transcript"
                    visible: copyButton.hovering
                }
            }
        }

        // The speakers offered for the "@" word being typed.
        Flickable {
            objectName: "mentionStrip"
            visible: root.model.mentionActive
            x: 12
            width: parent.width - 24
            height: visible ? 30 : 0
            contentWidth: chips.implicitWidth
            clip: true

            Row {
                id: chips
                spacing: 6
                Repeater {
                    model: root.model.mentionNames
                    delegate: PointerButtonStyle {
                        id: chip
                        required property string modelData
                        objectName: "mentionChip"
                        // The capsule, not its corners, takes the click and the hover.
                        clicksInShape: true
                        focusRadius: 11
                        leftPadding: 8
                        rightPadding: 8
                        height: 22
                        onClicked: root.model.completeMention(chip.modelData)
                        background: Rectangle {
                            radius: 11
                            color: OverlayTheme.field
                        }
                        contentItem: Row {
                            spacing: 5
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10
                                height: 10
                                radius: 3
                                color: root.model.speakerColor(chip.modelData)
                            }
                            MvText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData
                                color: OverlayTheme.textPrimary
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: OverlayTheme.hairline
        }
    }

    ListView {
        id: list
        objectName: "overlayTranscriptList"
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: 16
        topMargin: 14
        bottomMargin: 14 + 24
        boundsBehavior: Flickable.StopAtBounds
        model: root.model
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            id: bar
            objectName: "transcriptScrollBar"
            policy: Basic.ScrollBar.AsNeeded
            onPressedChanged: list.reportFollow()
        }

        // The end with its margin: the last line clear of the panel's controls below it (the
        // list's own way to its end stops at the last row).
        function showEnd() {
            list.positionViewAtEnd();
            list.contentY = Math.max(list.contentY, list.originY + list.contentHeight
                                     + list.bottomMargin - list.height);
        }
        function reportFollow() {
            // The eased scroll to a moment is the list's own too: while it runs, rows it passes
            // are laid out and the estimated height changes under it (it may seem near the end),
            // so only where it stops is reported, unless the user takes the list meanwhile.
            if (list.placing || (jump.running && !list.userScrolling))
                return;
            root.model.updateFollow(list.contentY - list.originY + list.topMargin, list.height,
                                    list.contentHeight + list.topMargin + list.bottomMargin,
                                    list.userScrolling);
        }
        // The user drives the list by dragging, the wheel or a fling, or by its scroll bar (which
        // moves it without either); the list's own scrolls to the end or to a moment are not.
        readonly property bool userScrolling: list.moving || bar.pressed
        // While a jump finds where its row lies (a move there and back in one step), the list
        // is not where the user sees it: nothing of that is reported.
        property bool placing: false
        onContentYChanged: list.reportFollow()
        onMovingChanged: list.reportFollow()
        // The header settles its height from the font once laid out: a list following the
        // newest line stays at its end when its own height changes under it.
        onHeightChanged: if (root.model.following) follow.restart()

        delegate: Rectangle {
            id: row
            required property string groupId
            required property string speakerName
            required property color speakerColor
            required property string clock
            required property string text
            required property string markedText
            required property bool provisional
            required property bool flashed

            x: 14
            width: list.width - 28
            height: rowColumn.implicitHeight + 12
            radius: 8
            color: "transparent"
            // The flash comes at once and fades out.
            states: State {
                name: "flashed"
                when: row.flashed
                PropertyChanges {
                    target: row
                    color: OverlayTheme.highlight
                }
            }
            transitions: Transition {
                from: "flashed"
                MotionAnimation { property: "color"; seconds: 0.25; curve: Motion.EaseOut }
            }

            Column {
                id: rowColumn
                x: 6
                y: 6
                width: parent.width - 12
                spacing: 5

                Row {
                    id: speakerLine
                    // What the line holds besides the name; the name has the rest, so in a narrow
                    // panel it is cut only once the line is full.
                    readonly property real others: 16 + dot.implicitWidth + 2 * spacing
                        + (clockButton.visible ? clockButton.implicitWidth + spacing : 0)
                        + (listening.visible ? listening.implicitWidth + spacing : 0)
                    // As tall as its tallest piece, the swatch.
                    spacing: 7
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        radius: 5
                        color: row.speakerColor
                    }
                    MvText {
                        objectName: "groupSpeaker"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, Math.min(implicitWidth,
                                                    rowColumn.width - speakerLine.others))
                        text: row.speakerName
                        color: OverlayTheme.textPrimary
                        font.pointSize: 12.5 * 0.75
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    MvText {
                        id: dot
                        anchors.verticalCenter: parent.verticalCenter
                        text: "·"
                        color: OverlayTheme.textMuted
                    }
                    PointerButtonStyle {
                        id: clockButton
                        objectName: "groupClock"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.clock !== ""
                        onClicked: root.model.focusGroupFromClock(row.groupId)
                        contentItem: MvText {
                            text: row.clock
                            color: OverlayTheme.timestamp
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            // Digits of one width, as the pill's clock has them.
                            font.family: "DejaVu Sans Mono"
                        }
                        MvToolTip {
                            text: "Focus this transcript moment"
                            visible: clockButton.hovering
                        }
                    }
                    MvText {
                        id: listening
                        objectName: "groupListening"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.provisional
                        text: "listening"
                        color: OverlayTheme.textMuted
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                }
                // Rich text only while a search marks it; the model escapes the text.
                MvSpacedTextEdit {
                    id: groupText
                    objectName: "groupText"
                    x: 23
                    width: parent.width - 23
                    readOnly: true
                    selectByMouse: true
                    text: root.model.searching ? row.markedText : row.text
                    textFormat: root.model.searching ? TextEdit.RichText : TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: OverlayTheme.textSecondary
                    selectionColor: Qt.rgba(1, 1, 1, 0.25)
                    font.pixelSize: 13
                    opacity: row.provisional ? 0.75 : 1
                    lineSpacing: 4
                }
            }
        }
    }

    // A line's follow request still on its way when a jump stopped following goes nowhere: it
    // would scroll the moment away and, back at the end, follow again.
    Timer {
        id: follow
        interval: 0
        onTriggered: if (root.model.following) list.showEnd()
    }
    Connections {
        target: root.model
        function onFollowRequested() {
            follow.restart();
        }
        function onFocusRequested(row: int) {
            // The row comes to the middle with a short eased scroll from where the list was.
            follow.stop();
            const from = list.contentY;
            list.placing = true;
            list.positionViewAtIndex(row, ListView.Center);
            jump.row = row;
            jump.to = list.contentY;
            jump.from = from;
            list.contentY = from;
            list.placing = false;
            jump.restart();
        }
    }
    MotionAnimation {
        id: jump
        objectName: "transcriptJump"
        target: list
        property: "contentY"
        seconds: 0.2
        curve: Motion.EaseInOut
        // Rows laid out on the way can move where the row lies (their heights were estimated
        // until then): the scroll ends by placing the row itself, so the list's idea of its
        // height agrees with where it stands and no later line pulls it to a bound.
        property int row: -1
        onStopped: {
            if (!list.userScrolling && jump.row >= 0 && jump.row < list.count) {
                list.placing = true;
                list.positionViewAtIndex(jump.row, ListView.Center);
                list.placing = false;
            }
            list.reportFollow();
        }
    }

    OverlayTabPlaceholder {
        objectName: "transcriptEmptyState"
        visible: !root.model.hasLines
        y: top.height + 14
        title: root.model.emptyTitle
        message: root.model.emptyMessage
    }

    MvText {
        objectName: "transcriptNoResults"
        visible: root.model.hasLines && root.model.count === 0
        // Inside the list's 14 padding, 24 above it.
        y: top.height + 14 + 24
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "No transcript matches found."
        color: OverlayTheme.textSecondary
        font.pixelSize: 12
    }
}
