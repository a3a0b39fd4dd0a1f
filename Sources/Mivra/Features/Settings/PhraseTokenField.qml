import QtQuick
import QtQuick.Controls.Basic
import Mivra.Settings

// The phrase field of the add-topic form: a comma or a closing quote commits what came before as
// a chip, a paste commits everything it brings, Return commits the rest. What stays in the field
// is the model's draft, written back with the caret at its end.
TextField {
    id: root

    required property TopicTrackersModel trackers
    property bool pasting: false

    leftPadding: 0
    rightPadding: 0
    font.pixelSize: 14
    placeholderText: "e.g. HubSpot, \"customer success, team\""
    background: null
    selectByMouse: true

    onTextEdited: {
        if (!root.pasting)
            root.trackers.phraseEdited(root.text);
    }
    onAccepted: root.trackers.phraseSubmitted()

    Keys.onPressed: event => {
        // With no text on the clipboard the standard paste runs (and adds nothing): the phrase
        // being typed is not committed.
        if (event.matches(StandardKey.Paste) && root.canPaste) {
            // The field's own paste builds the text it would hold; the model takes all of it.
            root.pasting = true;
            root.paste();
            root.pasting = false;
            root.trackers.phrasePasted(root.text);
            event.accepted = true;
        }
    }

    Connections {
        target: root.trackers
        function onFormChanged() {
            if (root.text !== root.trackers.phraseDraft) {
                root.text = root.trackers.phraseDraft;
                root.cursorPosition = root.text.length;
            }
        }
    }
}
