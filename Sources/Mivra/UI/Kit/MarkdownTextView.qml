pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The Markdown notes editor. The notes stay plain text with line markers; styling, commands, the
// Return and Backspace rules, paste conversion and undo live in MarkdownEditorController.
Item {
    id: root

    // The bound notes text; `textEdited` reports the user's changes for the host to store.
    property string text
    property int appearance: MarkdownEditorController.Standard
    property bool editable: true
    property real viewportMinimumHeight: 0
    // The host offers "Ask mivra" entries in the slash menu (then handles `askMivra`).
    property bool askAvailable: false
    // People and meetings for the "@" menu: [{kind: "person" | "meeting", label, detail, insertion}].
    property var mentionCandidates: []

    readonly property bool standard: root.appearance === MarkdownEditorController.Standard
    readonly property real minimumHeight: Math.max(root.standard ? 760 : 0, root.viewportMinimumHeight)
    readonly property alias textEdit: edit
    readonly property alias controller: controller

    signal textEdited(string text)
    signal askMivra(string prompt)

    // A formatting command from a toolbar: "bold", "italic", "link", "h2", "bullet", "todo",
    // "quote" or "code" (with the address for "link"). Read-only editors drop it.
    function applyCommand(name: string, address: string) {
        controller.applyCommand(name, address);
    }

    implicitHeight: Math.max(root.minimumHeight, edit.contentHeight + 28)

    MarkdownEditorController {
        id: controller
        textEdit: edit
        text: root.text
        appearance: root.appearance
        editable: root.editable
        onTextEdited: text => root.textEdited(text)
        onAskRequested: prompt => root.askMivra(prompt)
        onMenuRequested: (kind, caret) => menu.openAt(kind, caret)
        onMenuWithdrawn: menu.close()
    }

    TextEdit {
        id: edit
        objectName: "notesTextEdit"
        width: root.width
        height: Math.max(edit.contentHeight, root.height)
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        selectByMouse: true
        readOnly: !root.editable
        persistentSelection: true
        font.pointSize: (root.standard ? 15.5 : 13) * 0.75
        color: root.standard ? "#1E293B" : Qt.rgba(1, 1, 1, 0.95)
        selectionColor: root.standard ? "#BFDBFE" : Qt.rgba(1, 1, 1, 0.25)
        selectedTextColor: color

        Keys.onPressed: event => {
            if (controller.handleKey(event.key, event.modifiers))
                event.accepted = true;
        }

        Repeater {
            model: controller.quoteBars

            delegate: Rectangle {
                required property editorQuoteBar modelData

                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: Math.max(0, modelData.height)
                radius: 1
                color: modelData.overlay ? "#93C5FD" : "#E2E8F0"
            }
        }

        Repeater {
            id: boxes
            objectName: "todoBoxes"
            model: controller.todoBoxes
            onItemAdded: (index, item) => item.toggleRequested.connect(controller.toggleTodo)

            delegate: TodoBox {
                required property editorTodoBox modelData

                x: modelData.x
                y: modelData.y
                side: modelData.size
                done: modelData.done
                line: modelData.line
                overlay: modelData.overlay
            }
        }
    }

    EditorMenu {
        id: menu
        objectName: "editorMenu"

        function openAt(kind: int, caret: int) {
            let entries;
            if (kind === 0) {
                entries = controller.slashMenuEntries(root.askAvailable);
            } else {
                const candidates = typeof root.mentionCandidates === "function" ? root.mentionCandidates()
                                                                                 : root.mentionCandidates;
                if (!candidates || candidates.length === 0)
                    return;
                entries = controller.mentionMenuEntries(candidates);
            }
            menu.entries = entries;
            menu.place(edit.positionToRectangle(Math.max(caret - 1, 0)),
                       Qt.size(root.Window.width, root.Window.height));
            Qt.callLater(menu.open);
        }

        parent: edit
        returnFocusTo: edit
        controller: controller
        onInserted: value => controller.insertFromMenu(value)
        onAsked: prompt => controller.askFromMenu(prompt)
    }
}
