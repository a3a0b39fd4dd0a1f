import QtQuick
import Mivra.Kit
import Mivra.TranscriptPane
import Mivra.Transcript

// A block's words as the reader sees them: one wrapped, selectable text with the word and
// segment being played highlighted and the word under the pointer shaded (rounded words on the
// segment's square band). A single click on a word seeks there; selecting a phrase reports it
// with an anchor over the selection. Selected words copy with the copy key or the right button's
// menu. The text takes the keyboard only while it holds a selection, so a click that seeks leaves
// the playback keys working.
Item {
    id: root

    required property TranscriptBlocksModel blocks
    required property string blockId
    property string activeWordId
    property string activeSegmentId

    signal seekRequested(var seconds)
    signal phraseSelected(string phrase, Item anchor)

    implicitHeight: Math.max(edit.implicitHeight, 24)

    TranscriptWordsText {
        id: words
        blocks: root.blocks
        blockId: root.blockId
        activeWordId: root.activeWordId
        activeSegmentId: root.activeSegmentId
        document: edit.textDocument
        onSeekRequested: seconds => root.seekRequested(seconds)
    }

    // The segment's band and the played and hovered words' rounded shapes, behind the text.
    Repeater {
        model: words.backgrounds
        delegate: Rectangle {
            id: shape
            required property rect area
            required property color fill
            required property real cornerRadius
            x: shape.area.x
            y: shape.area.y
            width: shape.area.width
            height: shape.area.height
            color: shape.fill
            radius: shape.cornerRadius
        }
    }

    // The words set their own 7 between lines with the text (TranscriptWordsText).
    MvSpacedTextEdit {
        id: edit
        objectName: "wordsText"
        lineSpacing: 7
        spacedByOwner: true
        width: root.width
        text: words.text
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: "#374151"
        selectionColor: "#BFDBFE"
        selectedTextColor: "#111827"
        font.pixelSize: 16
        activeFocusOnPress: false
        // The selection stays while the track-phrase card has the keyboard.
        persistentSelection: true
        onSelectedTextChanged: {
            if (edit.selectedText.length === 0 && edit.activeFocus)
                edit.focus = false
        }
        Keys.onPressed: event => {
            if (event.matches(StandardKey.Copy)) {
                edit.copy()
                event.accepted = true
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
            onPointChanged: {
                if (hovered)
                    words.hoverAt(root.characterAt(point.position.x, point.position.y))
            }
            onHoveredChanged: {
                if (!hovered)
                    words.hoverAt(-1)
            }
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: (eventPoint, button) => {
                if (tapCount === 1 && edit.selectedText.trim().length === 0)
                    words.clickAt(root.characterAt(eventPoint.position.x, eventPoint.position.y))
            }
        }
        PointHandler {
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (!active)
                    selectionCheck.restart()
            }
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            // As the button goes down, as context menus open here (a slow release is no tap).
            onPressedChanged: if (pressed) copyMenu.openAt(point.position.x, point.position.y)
        }
    }

    CopyMenu {
        id: copyMenu
        topPadding: 6
        bottomPadding: 6
        focus: true
        parent: edit
        canCopy: edit.selectedText.length > 0
        onCopyChosen: edit.copy()
    }

    // After the text's own handling of the release has settled the selection.
    Timer {
        id: selectionCheck
        interval: 0
        onTriggered: root.reportSelection()
    }

    // Where a selected phrase is, for the popover that tracks it.
    Item {
        id: phraseAnchor
        objectName: "phraseAnchor"
    }

    // The character under a point (the text's own hit test gives the nearest caret position,
    // which lies after a character whose right half was hit).
    function characterAt(x, y) {
        const position = edit.positionAt(x, y)
        if (position > 0 && edit.positionToRectangle(position).x > x)
            return position - 1
        return position
    }

    function reportSelection() {
        const phrase = edit.selectedText.trim()
        if (phrase.length === 0)
            return
        // The copy key reaches the selection.
        edit.forceActiveFocus()
        const first = edit.positionToRectangle(edit.selectionStart)
        const last = edit.positionToRectangle(edit.selectionEnd)
        phraseAnchor.x = first.y === last.y ? first.x : 0
        phraseAnchor.y = first.y
        phraseAnchor.width = first.y === last.y ? Math.max(last.x - first.x, 1) : edit.width
        phraseAnchor.height = last.y + last.height - first.y
        root.phraseSelected(phrase, phraseAnchor)
    }
}
