pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The content panel: the selected tab for the call (or a detected call's placeholder card), the
// Ask sidebar beside it while the assistant's ask is open, the opacity control and the resize grip
// along the bottom, over a translucent rounded backdrop. Only the backdrop follows the opacity.
Item {
    id: root

    required property OverlayContentModel model
    // Whether the panel's window is shown: nothing moves while it is not.
    property bool displayed: true
    // The backdrop's and the outline's corners.
    readonly property real cornerRadius: 16

    readonly property int shownTab: root.model.shownTab
    readonly property bool detected: root.model.sourceKind === OverlayContentModel.Detected
    readonly property bool hosted: root.model.sourceKind === OverlayContentModel.Local
                                   || root.model.sourceKind === OverlayContentModel.Remote
    readonly property bool askShown: root.model.hasAssistant && root.model.ask.open
    // 0 without the Ask sidebar, 1 with it: only opening and closing it animate, not a resize.
    property real askProgress: root.askShown ? 1 : 0

    // A hidden panel just shows the end state.
    MotionBehavior on askProgress { seconds: 0.18; curve: Motion.EaseInOut; animated: root.displayed }

    OverlaySurface {
        objectName: "overlayBackdrop"
        anchors.fill: parent
        radius: root.cornerRadius
        opacity: root.model.state.opacity
    }

    // The content is clipped 1 px inside the outline (Qt Quick clips to rectangles only), but laid
    // out from the panel's own edges so every tab's padding measures from the outline.
    Item {
        id: clipFrame
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        Item {
            id: row
            x: -1
            y: -1
            width: root.width
            height: root.height

            Item {
                id: tabArea
                objectName: "tabArea"
                // Nothing of a tab shows through the translucent sidebar beside it.
                clip: true
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width - sidebar.width * root.askProgress

                Repeater {
                    model: root.detected ? 1 : 0
                    delegate: OverlayTabPlaceholder {
                        objectName: "detectedCard"
                        title: root.model.placeholderTitle
                        message: root.model.placeholderMessage
                    }
                }
                Repeater {
                    model: root.hosted && root.shownTab === MeetingOverlayState.LiveNotes ? 1 : 0
                    delegate: OverlayNotesTab {
                        anchors.fill: parent
                        model: root.model.notes
                    }
                }
                Repeater {
                    model: root.hosted && root.shownTab === MeetingOverlayState.Transcript ? 1 : 0
                    delegate: OverlayTranscriptTab {
                        anchors.fill: parent
                        model: root.model.transcript
                        overlayState: root.model.state
                    }
                }
                Repeater {
                    model: root.hosted && root.shownTab === MeetingOverlayState.MeetingNotes ? 1 : 0
                    delegate: OverlayPrepTab {
                        anchors.fill: parent
                        model: root.model.prep
                    }
                }
                Repeater {
                    model: root.hosted && root.shownTab === MeetingOverlayState.Assistant ? 1 : 0
                    delegate: OverlayAssistantTab {
                        anchors.fill: parent
                        model: root.model.assistantTab
                    }
                }
            }

            OverlayAskSidebar {
                id: sidebar
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                x: parent.width - width * root.askProgress
                opacity: root.askProgress
                // Shown as soon as the Ask opens (still transparent), so the caret the user asked
                // for is in its field before the slide's first frame.
                visible: root.askShown || root.askProgress > 0
                model: root.model.ask
                displayed: root.displayed
                // Its fill follows the panel's right corners.
                cornerRadius: root.cornerRadius
            }
        }
    }

    // At the panel's bottom corners: each control's own padding is its only inset.
    OverlayPanelControls {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: root.model
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: OverlayTheme.hairline
    }
}
