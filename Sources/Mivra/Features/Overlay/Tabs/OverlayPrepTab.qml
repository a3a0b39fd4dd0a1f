pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The prep tab: the mode picker (Shared, Personal, Assistant) and the notes' save status over
// the notes editor, or the assistant's section of the personal notes, read only.
Item {
    id: root

    required property OverlayPrepModel model

    readonly property bool assistantMode: root.model.mode === OverlayPrepModel.Assistant

    component ModeButton: PointerButtonStyle {
        id: button
        property bool active: false
        property string title

        height: 20
        // The capsule, clear or not, takes the click; not its corners.
        clicksInShape: true
        focusRadius: 10
        leftPadding: 8
        rightPadding: 8
        restOpacity: enabled ? 1 : 0.45
        background: Rectangle {
            radius: 10
            color: button.active ? OverlayTheme.chipActive : "transparent"
        }
        contentItem: MvText {
            verticalAlignment: Text.AlignVCenter
            text: button.title
            color: button.active ? OverlayTheme.textPrimary : OverlayTheme.textSecondary
            font.pointSize: 10.5 * 0.75
            font.weight: button.active ? Font.DemiBold : Font.Normal
        }
    }

    Item {
        id: header
        width: parent.width
        height: 42

        Rectangle {
            id: picker
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: modes.implicitWidth + 4
            height: modes.implicitHeight + 4
            radius: height / 2
            color: OverlayTheme.field

            Row {
                id: modes
                x: 2
                y: 2
                spacing: 2
                ModeButton {
                    objectName: "sharedMode"
                    title: "Shared"
                    active: root.model.mode === OverlayPrepModel.Shared
                    enabled: root.model.scopesEnabled
                    onClicked: root.model.chooseShared()
                }
                ModeButton {
                    objectName: "personalMode"
                    title: "Personal"
                    active: root.model.mode === OverlayPrepModel.Personal
                    enabled: root.model.scopesEnabled
                    onClicked: root.model.choosePersonal()
                }
                ModeButton {
                    objectName: "assistantMode"
                    title: "Assistant"
                    active: root.assistantMode
                    onClicked: root.model.chooseAssistant()
                }
            }
        }
        // A flexible space of at least 8, 8 from each, between the picker and the save status:
        // in a narrow tab the status is cut short before it.
        MvFlexibleSpace { id: statusSpace; spacing: 8; minimum: 8 }
        MvText {
            objectName: "prepSaveStatus"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, statusSpace.room(parent.width - 28, picker.width))
            elide: Text.ElideRight
            text: root.model.statusText
            color: root.model.statusFailed ? Pelto.red : OverlayTheme.textSecondary
            font.pointSize: 10.5 * 0.75
        }
    }
    Rectangle {
        id: hairline
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: OverlayTheme.hairline
    }

    MvText {
        id: calendarLine
        objectName: "calendarSynced"
        visible: !root.assistantMode && root.model.calendarSynced
        anchors.top: hairline.bottom
        anchors.topMargin: 8
        x: 14
        text: "Synced from calendar"
        color: OverlayTheme.textMuted
        font.pointSize: 10.5 * 0.75
        font.weight: Font.Medium
    }

    Flickable {
        id: editorArea
        objectName: "prepEditorArea"
        visible: !root.assistantMode
        anchors.top: calendarLine.visible ? calendarLine.bottom : hairline.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        interactive: root.model.scopesEnabled
        contentHeight: editor.height + 28 + 24
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

        MarkdownTextView {
            id: editor
            objectName: "prepEditor"
            x: 14
            y: 14
            width: editorArea.width - 28
            appearance: MarkdownEditorController.Overlay
            viewportMinimumHeight: Math.max(editorArea.height - 28, 0)
            // Not after a failed load: what was typed there could never be saved.
            editable: root.model.editable
            text: root.model.editorText
            // Only the user's own edits are saved; a change that arrives from another writer
            // updates `text` and is never sent back.
            onTextEdited: text => root.model.userEdited(text)
        }
        MvSpacedText {
            objectName: "prepPlaceholder"
            visible: root.model.editorText.length === 0 && !root.model.loadFailed
            x: 14
            y: 14
            width: editorArea.width - 28
            text: "Agenda, context, questions, talking points… Marked moments land here too."
            color: OverlayTheme.textMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            lineSpacing: 4
        }
        MvSpinner {
            size: MvControlSize.smallSpinner
            visible: !root.model.loaded
            running: visible
            x: 14
            y: 14
            color: OverlayTheme.textSecondary
        }
        Row {
            objectName: "prepLoadFailure"
            visible: root.model.loadFailed
            x: 14
            y: 14
            width: editorArea.width - 28
            spacing: 10

            MvText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 10 - retry.width)
                text: root.model.loadFailureText
                textFormat: Text.PlainText
                color: OverlayTheme.textMuted
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            PointerButtonStyle {
                id: retry
                objectName: "prepRetryLoad"
                anchors.verticalCenter: parent.verticalCenter
                height: 22
                clicksInShape: true
                focusRadius: height / 2
                leftPadding: 10
                rightPadding: 10
                background: Rectangle {
                    radius: height / 2
                    color: OverlayTheme.field
                }
                contentItem: MvText {
                    verticalAlignment: Text.AlignVCenter
                    text: "Retry"
                    color: OverlayTheme.textPrimary
                    font.pointSize: 11 * 0.75
                    font.weight: Font.Medium
                }
                onClicked: root.model.retryLoad()
            }
        }
    }

    // The section's title (or its state) over its rows.
    Column {
        id: status
        visible: root.assistantMode
        anchors.top: hairline.bottom
        anchors.topMargin: 14
        x: 14
        width: parent.width - 28
        spacing: 10

        MvSpinner {
            size: MvControlSize.smallSpinner
            visible: !root.model.assistantLoaded
            running: visible
            color: OverlayTheme.textSecondary
        }
        MvText {
            objectName: "noAssistantActivity"
            visible: root.model.assistantLoaded && !root.model.hasAssistantSection
            text: "No assistant activity yet"
            color: OverlayTheme.textMuted
            font.pixelSize: 13
        }
        MvText {
            objectName: "assistantSectionTitle"
            visible: root.model.hasAssistantSection
            text: root.model.assistantTitle
            color: OverlayTheme.textPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
    // The section may run to thousands of rows: they are made only while the mode shows, and
    // then only those in view.
    ListView {
        id: assistantArea
        objectName: "prepAssistantArea"
        visible: root.assistantMode
        anchors.top: status.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        bottomMargin: 14 + 24
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }
        model: root.assistantMode && root.model.hasAssistantSection ? root.model.assistantRows : []

        delegate: Item {
            id: assistantRow
            objectName: "assistantSectionRow"
            required property string modelData
            x: 14
            width: assistantArea.width - 28
            height: rowText.implicitHeight
            Rectangle {
                y: 7
                width: 4
                height: 4
                radius: 2
                color: OverlayTheme.textMuted
            }
            MvSpacedText {
                id: rowText
                x: 12
                width: parent.width - 12
                text: assistantRow.modelData
                color: OverlayTheme.textSecondary
                font.pixelSize: 13
                wrapMode: Text.Wrap
                lineSpacing: 4
            }
        }
    }
}
