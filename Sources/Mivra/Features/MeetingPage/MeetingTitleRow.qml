import QtQuick
import Mivra.Kit
import Mivra.MeetingPage

// The date prefix and the title, with the inline editor that renames the meeting and the
// fullscreen toggle.
Item {
    id: root

    required property MeetingPageModel page
    readonly property MeetingTitleEditor titleEditor: root.page.titleEditor
    // The page shows the main pane alone; the toggle asks for the other way.
    property bool fullscreen: false

    signal fullscreenToggled

    implicitHeight: root.titleEditor.editing ? editor.implicitHeight : viewing.implicitHeight
    height: implicitHeight

    HoverHandler {
        id: hover
    }

    Item {
        id: viewing
        visible: !root.titleEditor.editing
        width: parent.width
        implicitHeight: Math.max(title.implicitHeight, edit.implicitHeight)

        MvText {
            id: title
            objectName: "meetingTitle"
            anchors.left: parent.left
            anchors.right: edit.left
            anchors.rightMargin: 8
            text: root.page.header.titlePrefix + " - " + root.page.header.shownTitle
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.weight: Font.Medium
            color: MvPalette.gray900
        }
        MeetingIconButton {
            id: edit
            objectName: "editTitle"
            anchors.right: fullscreen.left
            anchors.rightMargin: 8
            iconName: "pencil"
            iconSize: 14
            tip: "Edit meeting title"
            restOpacity: hover.hovered ? 1 : 0
            onClicked: root.titleEditor.start()
        }
        MeetingIconButton {
            id: fullscreen
            objectName: "fullscreenToggle"
            anchors.right: parent.right
            iconName: root.fullscreen ? "minimize" : "maximize"
            tip: root.fullscreen ? "Exit fullscreen" : "Fullscreen"
            onClicked: root.fullscreenToggled()
        }
    }

    // Top-aligned, as the title row is. A pane too narrow for the prefix beside a field of 120
    // and the two buttons puts the field and the buttons on the next line.
    Flow {
        id: editor
        readonly property bool prefixBeside: prefix.implicitWidth + 120 + save.width + cancel.width + 24 <= width
        visible: root.titleEditor.editing
        width: parent.width
        spacing: 8
        // The field opens showing the start of the title.
        onVisibleChanged: if (visible) field.ensureVisible(0)

        MvText {
            id: prefix
            objectName: "titlePrefix"
            width: Math.min(implicitWidth, editor.width)
            wrapMode: Text.Wrap
            text: root.page.header.titlePrefix + " -"
            font.pixelSize: 20
            font.weight: Font.Medium
            color: MvPalette.gray900
        }
        Rectangle {
            objectName: "titleFieldBox"
            width: Math.max(editor.width - (editor.prefixBeside ? prefix.width + 8 : 0) - save.width - cancel.width - 16, 0)
            height: field.implicitHeight + 8
            radius: 8
            color: "white"
            border.width: 1
            border.color: MvPalette.slate200

            TextInput {
                id: field
                objectName: "titleField"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                enabled: !root.titleEditor.saving
                text: root.titleEditor.draft
                onTextEdited: root.titleEditor.draft = text
                font.pixelSize: 20
                font.weight: Font.Medium
                color: MvPalette.gray900
                selectByMouse: true
                Keys.onReturnPressed: root.titleEditor.save()
                Keys.onEnterPressed: root.titleEditor.save()
                Keys.onEscapePressed: root.titleEditor.cancel()

                MvText {
                    visible: field.length === 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Meeting title"
                    font: field.font
                    color: MvPalette.gray400
                }
            }
        }
        MeetingIconButton {
            id: save
            objectName: "saveTitle"
            iconName: "check"
            iconColor: MvPalette.blue600
            tip: "Save title"
            enabled: root.titleEditor.canSave
            onClicked: root.titleEditor.save()
        }
        MeetingIconButton {
            id: cancel
            objectName: "cancelTitle"
            iconName: "x"
            tip: "Cancel"
            enabled: !root.titleEditor.saving
            onClicked: root.titleEditor.cancel()
        }
    }
}
