pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingNotes

// One meeting's notes in the Markdown editor: the document's editable text, a placeholder while it
// is empty, a spinner until it has loaded, and the "Synced from calendar" label. A load that
// failed leaves the editor read-only with the reason and a way to try again.
Column {
    id: root

    required property PrepNotesModel prep
    // People and meetings for the "@" menu (a PrepMentionSource's candidates).
    property var mentionCandidates: []
    property bool askAvailable: false
    readonly property MarkdownTextView textView: editorMaker.count > 0
                                                 ? editorMaker.itemAt(0) as MarkdownTextView : null

    // The document's text changed after the editor was shown (typed or merged in); hosts save it.
    signal notesChanged()
    signal askMivra(string prompt)

    // A toolbar command: "bold", "italic", "link" (with its address), "h2", "bullet", "todo",
    // "quote" or "code".
    function applyCommand(name: string, address: string) {
        if (root.textView)
            root.textView.applyCommand(name, address);
    }

    spacing: 8

    Connections {
        target: root.prep
        function onTextChanged() {
            root.notesChanged();
        }
    }

    MvText {
        objectName: "calendarLabel"
        visible: root.prep.hasCalendarAgenda
        text: "Synced from calendar"
        font.pointSize: 11 * 0.75
        font.weight: Font.Medium
        color: MvPalette.slate400
    }

    Row {
        objectName: "loadFailure"
        visible: root.prep.loadFailed
        spacing: 10

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.prep.errorText !== "" ? "Couldn't load the notes: " + root.prep.errorText
                                             : "Couldn't load the notes."
            font.pointSize: 13 * 0.75
            color: MvPalette.slate400
        }

        MvSecondaryButton {
            objectName: "retryLoad"
            anchors.verticalCenter: parent.verticalCenter
            title: "Retry"
            onClicked: root.prep.retryLoad()
        }
    }

    Item {
        width: root.width
        // While the notes load, the editor's least height keeps the page from jumping.
        height: root.textView ? root.textView.height : 760

        // The editor is made once the notes have arrived (or failed to), so it starts as editable
        // as it will be: a text editor turning editable asks the clipboard whether it could paste,
        // and on X that loads every image plugin to list image formats (about 2 MB).
        Repeater {
            id: editorMaker
            model: root.prep.loaded || root.prep.loadFailed ? 1 : 0

            delegate: MarkdownTextView {
                objectName: "notesTextView"
                width: root.width
                text: root.prep.editableText
                editable: root.prep.editable
                askAvailable: root.askAvailable
                mentionCandidates: root.mentionCandidates
                onTextEdited: value => root.prep.editableText = value
                onAskMivra: prompt => root.askMivra(prompt)
            }
        }

        MvSpacedText {
            id: placeholder
            objectName: "placeholder"
            visible: root.prep.text.length === 0 && !root.prep.loadFailed
            width: parent.width
            wrapMode: Text.Wrap
            enabled: false
            text: root.prep.scope === NotesScope.Personal
                  ? "Private notes — only you can see these."
                  : "Prepare the call here: agenda, context, questions, talking points, and expected follow-ups. Update it anytime before, during, or after the meeting."
            font.pointSize: 16 * 0.75
            lineSpacing: 9
            color: MvPalette.slate400
        }

        MvSpinner {
            size: MvControlSize.smallSpinner
            objectName: "loadingSpinner"
            visible: !root.prep.loaded
            running: visible
            y: 6
        }
    }
}
