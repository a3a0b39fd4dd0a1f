import QtQuick
import Mivra.Kit

// Text that breaks between words only, never inside one: each line holds the whole words that
// fit. The line at `lineLimit` (0: no limit) is the last and shows what fits of the rest, then
// "…"; so does a line that a single word, wider than the text, would overrun.
MvText {
    id: root

    // The text to show; `text` is what is shown of it, laid out here.
    property string fullText
    property int lineLimit: 0
    // How wide the text is on one line, and whether what is shown leaves some of it out (set
    // with the layout).
    property real oneLineWidth: 0
    property bool shortened: false

    // The lines: measured as this text draws them, with a copy that never wraps.
    function relayout() {
        ruler.font = root.font;
        const words = root.fullText.split(/\s+/).filter(word => word.length > 0);
        root.oneLineWidth = root.widthOf(words.join(" "));
        const lines = [];
        let line = "";
        let first = 0; // the index of the line's first word
        let next = 0;
        while (next < words.length) {
            const longer = line.length > 0 ? line + " " + words[next] : words[next];
            if (root.widthOf(longer) <= root.width) {
                line = longer;
                ++next;
                continue;
            }
            // The word alone overruns the line, or the line is the last one allowed.
            if (line.length === 0 || (root.lineLimit > 0 && lines.length + 1 >= root.lineLimit))
                break;
            lines.push(line);
            line = "";
            first = next;
        }
        root.shortened = next < words.length;
        const last = root.shortened ? root.cut(words.slice(first).join(" ")) : line;
        if (last.length > 0)
            lines.push(last);
        root.text = lines.join("\n");
    }
    function widthOf(words: string): real {
        ruler.text = words;
        return ruler.implicitWidth;
    }
    // What fits of `rest` on one line, then "…" (only "…" when no character fits with it, and
    // nothing when that does not fit either). Never inside a user-perceived character.
    function cut(rest: string): string {
        if (root.widthOf(rest) <= root.width)
            return rest;
        let fits = 0;
        let over = rest.length;
        while (over - fits > 1) {
            const middle = Math.floor((fits + over) / 2);
            if (root.widthOf(rest.slice(0, middle).replace(/\s+$/, "") + "…") <= root.width)
                fits = middle;
            else
                over = middle;
        }
        fits = KitLogic.characterStart(rest, fits);
        const kept = rest.slice(0, fits).replace(/\s+$/, "");
        if (kept.length > 0)
            return kept + "…";
        return root.widthOf("…") <= root.width ? "…" : "";
    }

    // Laid out here, line by line.
    wrapMode: Text.NoWrap
    Accessible.name: root.fullText

    onFullTextChanged: root.relayout()
    onWidthChanged: root.relayout()
    onLineLimitChanged: root.relayout()
    onFontChanged: root.relayout()
    Component.onCompleted: root.relayout()

    // Given this text's font before each layout.
    MvText {
        id: ruler
        visible: false
    }
}
