import QtQuick
import Mivra.Kit
import Mivra.Meeting

// One action item of the meeting: a check box that completes or reopens it (a spinner while its
// toggle runs), its text with an "EDITED" marker when changed by hand, and its assignee. A
// dismissed item is struck through, its box dimmed and inert. The row shows what the model
// publishes; its new status arrives with the next list.
Item {
    id: root

    required property string itemId
    required property string text
    // A MeetingActionRows.Look.
    required property int look
    required property string assignee
    required property bool edited
    required property string originalText
    required property bool busy

    readonly property bool completed: root.look === MeetingActionRows.Completed
    readonly property bool dismissed: root.look === MeetingActionRows.Dismissed

    // The check box was clicked (the model ignores it for a dismissed or busy item).
    signal toggleRequested

    implicitHeight: Math.max(box.y + box.height, textColumn.y + textColumn.height) + 6

    PointerButtonStyle {
        id: box
        objectName: "actionCheckbox"
        y: 7
        width: 18
        height: 18
        restOpacity: root.dismissed ? 0.5 : 1
        // Rests, with its spinner, while its toggle runs.
        enabled: !root.busy
        onClicked: root.toggleRequested()

        Accessible.role: Accessible.CheckBox
        Accessible.name: root.text
        Accessible.checked: root.completed

        background: Rectangle {
            radius: 5
            color: root.completed ? Pelto.blue : "transparent"
            border.width: 1.4
            border.color: root.completed ? Pelto.blue : Pelto.border
        }

        contentItem: Item {
            Lucide {
                objectName: "actionCheck"
                anchors.centerIn: parent
                visible: root.completed
                name: "check"
                size: 11
                color: "white"
            }

            MvSpinner {
                size: MvControlSize.miniSpinner
                objectName: "actionSpinner"
                anchors.centerIn: parent
                visible: root.busy
                running: visible
                color: root.completed ? "white" : Pelto.muted
            }
        }
    }

    Column {
        id: textColumn
        x: box.width + 12
        y: 6
        width: root.width - x
        spacing: 2

        Item {
            width: textColumn.width
            height: body.height

            MvSpacedText {
                id: body
                objectName: "actionText"
                // The room beside the badge (a width bound to the text's own implicit width loses
                // the strike-out of a text made struck through).
                width: textColumn.width - (badge.visible ? badge.width + 6 : 0)
                wrapMode: Text.Wrap
                text: root.text
                color: root.completed || root.dismissed ? Pelto.muted : MvPalette.gray900
                font.pixelSize: 16
                font.letterSpacing: -0.27
                font.strikeout: root.completed || root.dismissed
                lineSpacing: 6
            }

            SummaryEditedBadge {
                id: badge
                objectName: "editedBadge"
                x: Math.min(body.implicitWidth, body.width) + 6
                y: (body.lineStep - height) / 2
                visible: root.edited
                originalText: root.originalText
            }
        }

        Row {
            objectName: "actionDetails"
            visible: root.assignee !== "" || root.dismissed
            spacing: 8

            MvText {
                objectName: "actionAssignee"
                visible: root.assignee !== ""
                text: root.assignee
                color: Pelto.muted
                font.pixelSize: 12
            }

            MvText {
                objectName: "actionDismissed"
                visible: root.dismissed
                text: "Dismissed"
                color: Pelto.muted
                font.pixelSize: 12
            }
        }
    }
}
