pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// The editor card: a new action item or an existing one, its fields in a column that scrolls
// past 480, the evidence of an existing item, and Close and Save. Escape closes it (an open menu
// or the split's confirmation first).
FocusScope {
    id: root

    required property ActionItemEditorModel editor
    property real maxHeight: 800
    signal closeRequested()

    objectName: "actionItemEditor"
    width: 520
    height: Math.min(card.implicitHeight, root.maxHeight)
    focus: true
    Component.onCompleted: root.forceActiveFocus()
    Keys.onEscapePressed: root.closeRequested()

    SoftShadow {
        anchors.fill: parent
        radius: 16
        blur: 40
        offsetY: 16
        strength: 0.25
    }

    // Clicks on the card stay on the card.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        id: card
        anchors.fill: parent
        implicitHeight: column.implicitHeight + 48
        radius: 16
        color: "white"
        clip: true

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 14

            // Title, line and the close button.
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, closeButton.height)
                Column {
                    id: titles
                    width: parent.width - closeButton.width - 12
                    spacing: 3
                    MvText {
                        text: root.editor.creating ? qsTr("New Action Item") : qsTr("Action Item")
                        color: Pelto.text
                        font.pointSize: 17 * 0.75
                        font.weight: Font.DemiBold
                    }
                    MvText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.editor.creating ? qsTr("Create a manual action item for the board.")
                                                   : qsTr("Edit the card without leaving the board.")
                        color: MvPalette.gray500
                        font.pointSize: 12.5 * 0.75
                    }
                }
                PeltoIconButton {
                    id: closeButton
                    objectName: "editorClose"
                    anchors.right: parent.right
                    iconName: "x"
                    size: 13
                    onClicked: root.closeRequested()
                }
            }

            Rectangle {
                objectName: "editorError"
                visible: root.editor.error !== ""
                width: parent.width
                height: visible ? errorLine.implicitHeight + 20 : 0
                radius: 8
                color: MvPalette.red50
                MvText {
                    id: errorLine
                    x: 10
                    y: 10
                    width: parent.width - 20
                    wrapMode: Text.Wrap
                    text: root.editor.error
                    color: MvPalette.red700
                    font.pointSize: 12.5 * 0.75
                }
            }

            Item {
                visible: root.editor.loading
                width: parent.width
                height: visible ? 60 + editorSpinnerArc.height + 60 : 0
                MvSpinner {
                    size: MvControlSize.regularSpinner
                    id: editorSpinnerArc
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 60
                    running: parent.visible
                }
            }

            Flickable {
                id: fieldsView
                objectName: "editorFields"
                visible: !root.editor.loading
                width: parent.width
                // The column with its 2 of padding on every side, so nothing of its last row
                // (a results box, a chip's outline) is cut.
                readonly property real paddedHeight: fields.implicitHeight + 4
                height: visible ? Math.min(paddedHeight, 480,
                                           Math.max(120, root.maxHeight - 48 - 140)) : 0
                contentHeight: paddedHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // The assignee field's bottom at the view's bottom: at once when the fields show
                // an assigned item (and while they settle), eased when the assignee's mode, its
                // search or its results change.
                property bool pinned: false
                readonly property real assigneeTarget:
                    Math.max(0, Math.min(fields.assigneeBottom + 2 - fieldsView.height,
                                         fieldsView.contentHeight - fieldsView.height))
                readonly property int assigneeMode: root.editor.assigneeMode
                readonly property int resultCount: root.editor.contactResults.count
                readonly property bool searching: root.editor.searching

                function jumpToAssignee() {
                    if (!fieldsView.visible
                            || root.editor.assigneeMode === ActionItemEditorModel.Unassigned)
                        return
                    scrollAnimation.stop()
                    fieldsView.pinned = true
                    fieldsView.contentY = fieldsView.assigneeTarget
                }
                function easeToAssignee() {
                    if (!fieldsView.visible)
                        return
                    fieldsView.pinned = false
                    scrollAnimation.to = fieldsView.assigneeTarget
                    scrollAnimation.restart()
                }

                onVisibleChanged: fieldsView.jumpToAssignee()
                Component.onCompleted: fieldsView.jumpToAssignee()
                onAssigneeTargetChanged: {
                    if (fieldsView.pinned)
                        fieldsView.contentY = fieldsView.assigneeTarget
                    else if (scrollAnimation.running)
                        fieldsView.easeToAssignee()
                }
                onMovementStarted: {
                    fieldsView.pinned = false
                    scrollAnimation.stop()
                }
                onAssigneeModeChanged: fieldsView.easeToAssignee()
                onResultCountChanged: fieldsView.easeToAssignee()
                onSearchingChanged: if (fieldsView.searching) fieldsView.easeToAssignee()

                MotionAnimation {
                    id: scrollAnimation
                    target: fieldsView
                    property: "contentY"
                    seconds: 0.2
                    curve: Motion.EaseOut
                }

                EditorFields {
                    id: fields
                    x: 2
                    y: 2
                    width: fieldsView.width - 4
                    editor: root.editor
                }
            }

            // Close and Save.
            Row {
                anchors.right: parent.right
                spacing: 10
                MvSecondaryButton {
                    objectName: "editorCloseButton"
                    title: qsTr("Close")
                    onClicked: root.closeRequested()
                }
                MvPrimaryButton {
                    objectName: "editorSave"
                    title: root.editor.saving ? qsTr("Saving...") : qsTr("Save changes")
                    tint: Pelto.blue
                    enabled: root.editor.canSave
                    restOpacity: enabled ? 1 : 0.6
                    onClicked: root.editor.save()
                }
            }
        }
    }

    // The split's confirmation over the card. It holds the keyboard while shown: Escape closes
    // it alone, like Cancel, and does nothing while the split is sent; the card then takes the
    // keyboard back.
    Repeater {
        model: root.editor.evidence && root.editor.evidence.showingConfirmation ? 1 : 0
        onItemRemoved: root.forceActiveFocus()
        delegate: FocusScope {
            anchors.fill: parent
            Component.onCompleted: forceActiveFocus()
            Keys.onEscapePressed: root.editor.evidence.showingConfirmation = false
            DimLayer {
                anchors.fill: parent
                radius: 16
                onClicked: root.editor.evidence.showingConfirmation = false
            }
            SplitConfirmation {
                anchors.centerIn: parent
                width: Math.min(500, root.width - 20)
                evidence: root.editor.evidence
            }
        }
    }
}
