pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The pill: expand control, brand mark, the tab chips (and the assistant's), the call's controls;
// under it the assistant's one-line bubble. Dragging any part of it that is not a button (its
// ends, the gaps, the clock) or the brand mark moves the window.
Item {
    id: root

    required property OverlayToolbarModel toolbar
    property OverlayToolTip tips
    // Whether the pill's window is shown: nothing moves while it is not.
    property bool displayed: true
    readonly property Item markButton: controls.markButton

    // What it draws, for its window's cut (WindowCut): the pill's capsule and, while it shows,
    // the bubble's where it is on its slide.
    readonly property rect pillRect: Qt.rect(pill.x, pill.y, pill.width, pill.height)
    readonly property bool bubbleShown: bubble.visible
    readonly property real bubbleOpacity: bubble.opacity
    readonly property rect bubbleRect: Qt.rect(bubble.x,
                                               bubble.y - (1 - bubble.shown) * bubble.travel,
                                               bubble.width, bubble.height)

    implicitWidth: Math.max(pill.implicitWidth, bubble.visible ? bubble.implicitWidth : 0)
    implicitHeight: pill.implicitHeight + (bubble.visible ? 6 + bubble.implicitHeight : 0)

    // Under the pill, so it slides out from behind it.
    AssistantBubble {
        id: bubble
        y: pill.height + 6
        anchors.horizontalCenter: parent.horizontalCenter
        toolbar: root.toolbar
        travel: pill.height + 6
        displayed: root.displayed
    }

    Rectangle {
        id: pill
        objectName: "overlayPill"
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: row.implicitWidth + 24
        implicitHeight: row.implicitHeight + 16
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        color: "transparent"
        border.color: OverlayTheme.hairline
        border.width: 1
        OverlaySurface {
            anchors.fill: parent
            z: -1
            radius: parent.radius
        }

        // The background drags the window (wherever no control is: the ends, the gaps, the
        // clock); the controls above it take their own clicks.
        MouseArea {
            objectName: "overlayDragArea"
            anchors.fill: parent
            property point pressedAt
            property point startedAt
            onPressed: mouse => {
                pressedAt = mapToGlobal(mouse.x, mouse.y)
                startedAt = root.mapToGlobal(0, 0)
            }
            onPositionChanged: mouse => {
                const now = mapToGlobal(mouse.x, mouse.y)
                root.toolbar.moveTo(startedAt.x + now.x - pressedAt.x,
                                    startedAt.y + now.y - pressedAt.y)
            }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10

            OverlayIconButton {
                objectName: "overlayExpandButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "chevron-down"
                iconRotation: root.toolbar.state.expanded ? 180 : 0
                tipText: root.toolbar.state.expanded ? "Collapse" : "Expand"
                tips: root.tips
                onClicked: root.toolbar.toggleExpanded()
            }

            PointerButtonStyle {
                id: brand
                objectName: "overlayBrandMark"
                anchors.verticalCenter: parent.verticalCenter

                // Keys and assistive tools click the button; the pointer clicks the area in it.
                onClicked: root.toolbar.openApp()
                down: brandArea.pressed && !brandArea.dragged
                onHoveredChanged: brand.hovered ? root.tips.point(brand, "Open mivra")
                                                : root.tips.leave(brand)

                // The mark is the pill's handle too: a press that moves drags the pill (and
                // opens nothing), a click without moving opens the program.
                MouseArea {
                    id: brandArea

                    property bool dragged: false
                    property point pressedAt
                    property point startedAt

                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onPressed: mouse => {
                        brandArea.dragged = false
                        brandArea.pressedAt = brandArea.mapToGlobal(mouse.x, mouse.y)
                        brandArea.startedAt = root.mapToGlobal(0, 0)
                    }
                    onPositionChanged: mouse => {
                        const now = brandArea.mapToGlobal(mouse.x, mouse.y)
                        const dx = now.x - brandArea.pressedAt.x
                        const dy = now.y - brandArea.pressedAt.y
                        if (!brandArea.dragged
                                && Math.hypot(dx, dy) < Application.styleHints.startDragDistance)
                            return
                        if (!brandArea.dragged)
                            root.tips.leave(brand)
                        brandArea.dragged = true
                        root.toolbar.moveTo(brandArea.startedAt.x + dx, brandArea.startedAt.y + dy)
                    }
                    onClicked: {
                        if (!brandArea.dragged)
                            root.toolbar.openApp()
                    }
                }

                contentItem: Rectangle {
                    implicitWidth: 18
                    implicitHeight: 18
                    radius: 5
                    color: "white"
                    MvText {
                        anchors.centerIn: parent
                        text: "mv"
                        color: MvPalette.slate900
                        font.pointSize: 9.5 * 0.75
                        font.weight: Font.Bold
                    }
                }
            }

            OverlayDivider {
                anchors.verticalCenter: parent.verticalCenter
            }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                OverlayChip {
                    objectName: "summaryTab"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Summary"
                    highlighted: root.toolbar.state.expanded
                                 && root.toolbar.state.tab === MeetingOverlayState.LiveNotes
                    onClicked: root.toolbar.selectTab(MeetingOverlayState.LiveNotes)
                }
                OverlayChip {
                    objectName: "transcriptTab"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Transcript"
                    highlighted: root.toolbar.state.expanded
                                 && root.toolbar.state.tab === MeetingOverlayState.Transcript
                    onClicked: root.toolbar.selectTab(MeetingOverlayState.Transcript)
                }
                OverlayChip {
                    objectName: "notesTab"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Notes"
                    highlighted: root.toolbar.state.expanded
                                 && root.toolbar.state.tab === MeetingOverlayState.MeetingNotes
                    onClicked: root.toolbar.selectTab(MeetingOverlayState.MeetingNotes)
                }

                AssistantTabButton {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.toolbar.hasAssistant
                    toolbar: root.toolbar
                    tips: root.tips
                    displayed: root.displayed
                }

                OverlayChip {
                    objectName: "askButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.toolbar.hasAssistant
                    iconName: "sparkles"
                    highlighted: root.toolbar.askOpen
                    tipText: root.toolbar.askOpen ? "Close Ask mivra"
                                                  : "Ask mivra (or say \u201Chey mivra\u201D)"
                    tips: root.tips
                    onClicked: root.toolbar.toggleAsk()
                }
            }

            OverlayDivider {
                anchors.verticalCenter: parent.verticalCenter
            }

            OverlayCallControls {
                id: controls
                anchors.verticalCenter: parent.verticalCenter
                toolbar: root.toolbar
                tips: root.tips
            }
        }
    }

}
