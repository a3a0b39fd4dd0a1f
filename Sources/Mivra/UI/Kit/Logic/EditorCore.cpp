/*
 * Keeps a markdown document, a plain-text shadow of it and an undo history of its own in step.
 * Every change of text, from the view or from here, comes back through onContentsChange, which
 * updates the shadow and records the step. Edits made here run through replace, edit and
 * rawReplace and end in didChangeText, which autoformats, restyles the changed lines, announces
 * the text and may offer a menu; a change the view made itself is finished by userDidChangeText.
 * Positions are indexes into the shadow and hold for the document too, since a line break is one
 * character in both.
 */
#include "EditorCore.h"

#include "MivraMeetingSettings/NotesTextMerge.h"
#include "MivraModelText/ModelText.h"

#include <QAbstractTextDocumentLayout>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Kit::Markdown {

namespace {
// Each separator is swapped for exactly one "\n", so the length stays the same and document
// positions remain valid in the result.
QString fromDocument(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}
} // namespace

// The match is exact and case-sensitive; an unknown name gives no command.
std::optional<Command> commandFromName(const QString &name)
{
    static const QHash<QString, Command> names = {
        {QStringLiteral("link"), Command::Link},     {QStringLiteral("h2"), Command::H2},
        {QStringLiteral("bullet"), Command::Bullet}, {QStringLiteral("todo"), Command::Todo},
        {QStringLiteral("quote"), Command::Quote},   {QStringLiteral("code"), Command::Code},
        {QStringLiteral("bold"), Command::Bold},     {QStringLiteral("italic"), Command::Italic},
    };
    const auto it = names.constFind(name);
    return it == names.constEnd() ? std::nullopt : std::optional<Command>(*it);
}

EditorCore::EditorCore(QTextDocument *document, QObject *parent)
    : QObject(parent), m_document(document)
{
    // Undo is ours: the document's own stack would also hold the layout changes made by styling.
    document->setUndoRedoEnabled(false);
    // A document reports its changes (contentsChange) only once it has a layout.
    document->documentLayout();
    document->setDefaultFont(bodyFont(m_appearance));
    m_highlighter = new Highlighter(document, m_appearance);
    // The shadow has to be filled before the connection below, because onContentsChange measures
    // each reported range against it.
    m_shadow = fromDocument(document->toRawText());
    connect(document, &QTextDocument::contentsChange, this, &EditorCore::onContentsChange);
    updateBlockFormats(0, int(m_shadow.size()));
}

void EditorCore::setAppearance(Appearance appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    m_document->setDefaultFont(bodyFont(appearance));
    m_highlighter->setAppearance(appearance);
    updateBlockFormats(0, int(m_shadow.size()));
}

// The ends may come in either order and are held inside the text: (9, 4) in a text of six
// characters becomes 4 to 6. The view is not told; select does that as well.
void EditorCore::setSelection(int start, int end)
{
    m_selStart = std::clamp(std::min(start, end), 0, int(m_shadow.size()));
    m_selEnd = std::clamp(std::max(start, end), 0, int(m_shadow.size()));
}

void EditorCore::select(int start, int end)
{
    // The signal carries the ordered and clamped values, not the ones passed in.
    setSelection(start, end);
    emit selectionRequested(m_selStart, m_selEnd);
}

// Reads the document and not the shadow, since onContentsChange calls it while the shadow still
// holds the old text.
QString EditorCore::textRange(int start, int length) const
{
    QTextCursor cursor(m_document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return fromDocument(cursor.selectedText());
}

void EditorCore::resync()
{
    m_shadow = fromDocument(m_document->toRawText());
}

void EditorCore::onContentsChange(int position, int removed, int added)
{
    // Setting block formats makes the document report changes too; they carry no text and must not
    // reach the undo history.
    if (m_formatting)
        return;
    // Sent before the shadow is updated, so a directly connected receiver still finds the old text
    // here.
    if (!m_ownEdit)
        emit userEdit();
    // characterCount includes the final block's separator: "abc" counts 4, and its text length is
    // 3.
    const int documentLength = m_document->characterCount() - 1;
    QString removedText;
    QString insertedText;
    // The report is trusted only if it lies within the old text and the lengths add up: 5
    // characters, 1 removed and 2 added must leave a document of 6.
    if (position >= 0 && position + removed <= m_shadow.size() &&
        m_shadow.size() - removed + added == documentLength) {
        removedText = m_shadow.mid(position, removed);
        insertedText = textRange(position, added);
        if (removedText == insertedText)
            return; // a change of formats only
        m_shadow.replace(position, removed, insertedText);
    } else {
        // The document reported a range that does not fit (a whole-text reset counts its final
        // block); find the change by comparing the texts.
        const QString now = fromDocument(m_document->toRawText());
        qsizetype prefix = 0;
        while (prefix < now.size() && prefix < m_shadow.size() && now[prefix] == m_shadow[prefix])
            ++prefix;
        // The suffix may not run into the prefix. From "aab" to "aaab" the prefix is 2 and the
        // suffix stops at 1, giving one inserted "a"; unbounded, it would reach 3 and the lengths
        // would turn negative.
        qsizetype suffix = 0;
        while (suffix < now.size() - prefix && suffix < m_shadow.size() - prefix &&
               now[now.size() - 1 - suffix] == m_shadow[m_shadow.size() - 1 - suffix])
            ++suffix;
        position = int(prefix);
        removedText = m_shadow.mid(prefix, m_shadow.size() - prefix - suffix);
        insertedText = now.mid(prefix, now.size() - prefix - suffix);
        m_shadow = now;
        if (removedText.isEmpty() && insertedText.isEmpty())
            return;
    }
    // Called before the recording test, so the pending insertion's place also follows undo, redo
    // and setText.
    noteChange(position, int(removedText.size()), insertedText);
    const int end = position + int(insertedText.size());
    // Changes add up to one range, -1 meaning none, until didChangeText restyles it.
    m_dirtyFrom = m_dirtyFrom < 0 ? position : std::min(m_dirtyFrom, position);
    m_dirtyTo = std::max(m_dirtyTo, end);
    if (!m_recording)
        return;
    // A new edit makes the undone steps unusable, as their positions belong to the text before it.
    // Undo and redo switch recording off and so never get here.
    m_redo.clear();
    // Typing one character after another is one undo step, up to the end of a line.
    if (!m_undo.isEmpty() && removedText.isEmpty() && insertedText.size() == 1 &&
        insertedText != QLatin1String("\n")) {
        Edit &last = m_undo.last();
        // An "a" at 4 followed by a "b" at 5 joins, as 4 + 1 = 5; a caret moved elsewhere starts a
        // new step. The limit of 200 keeps one undo from taking away a very long run.
        if (last.removed.isEmpty() && !last.inserted.endsWith(u'\n') &&
            last.position + last.inserted.size() == position && last.inserted.size() < 200) {
            last.inserted += insertedText;
            return;
        }
    }
    // For edits made here the selection has not moved yet, so the step keeps the one from before
    // the edit, which undo restores.
    m_undo.push_back({position, removedText, insertedText, m_selStart, m_selEnd});
    // Past 500 steps the oldest is forgotten.
    if (m_undo.size() > 500)
        m_undo.removeFirst();
}

// The flag covers the whole insertion because contentsChange arrives during it. Neither the range
// nor m_editable is checked and the selection is left alone, so callers see to all three.
void EditorCore::rawReplace(int start, int length, const QString &replacement)
{
    const QScopedValueRollback own(m_ownEdit, true);
    QTextCursor cursor(m_document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
}

// True means the caller's exact text went in, so it may place the selection by that text's length;
// after false it must leave the selection as it is.
bool EditorCore::replace(int start, int length, const QString &replacement)
{
    if (!m_editable || start < 0 || length < 0 || start + length > m_shadow.size())
        return false;
    // Several lines go in with their typed markers made canonical, whoever inserts them (a paste,
    // a command): the converted text goes in instead, the caret after it, and the caller's own
    // step ends as for a refused change, since its text was not the one inserted. "\r\n" and "\r"
    // become "\n" first: the document makes one line break of each, so the caret counts them so.
    const QString converted = convertInsertion(replacement);
    if (converted != replacement) {
        edit(start, length, converted);
        const int caret = start + int(converted.size());
        select(caret, caret);
        return false;
    }
    edit(start, length, replacement);
    return true;
}

QString EditorCore::convertInsertion(const QString &text)
{
    QString lines = text;
    // The pair goes first: replacing "\r" alone first would turn "a\r\nb" into "a\n\nb", with an
    // empty line between. Text without a line break is never converted.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines.contains(u'\n') ? convertMarkdownLines(lines) : lines;
}

// The order matters: rawReplace brings the shadow up to date through the signal, setSelection
// clamps against its new length, and didChangeText looks at the caret.
void EditorCore::edit(int start, int length, const QString &replacement)
{
    rawReplace(start, length, replacement);
    // The selection follows the edit as a text cursor would, until the caller sets its own.
    auto follow = [&](int p) {
        // Replacing two characters at 4 with five moves a caret at 10 to 13 and one at 5 to 9, the
        // end of the new text; a caret at 4 stays.
        if (p <= start)
            return p;
        if (p >= start + length)
            return p - length + int(replacement.size());
        return start + int(replacement.size());
    };
    setSelection(follow(m_selStart), follow(m_selEnd));
    didChangeText(true);
}

// A conversion goes through edit, which has already called didChangeText; calling it again would
// announce the same text twice.
void EditorCore::userDidChangeText()
{
    if (!convertUserInsertion())
        didChangeText(true);
}

void EditorCore::noteChange(int position, int removed, const QString &inserted)
{
    // Keep the pending insertion's place through later changes; one that touches it is dropped.
    if (m_userInsertPosition >= 0) {
        // With an insertion pending at 10, replacing three characters at 2 with one moves it to 8.
        // A change starting at or after its end leaves it where it is.
        if (position + removed <= m_userInsertPosition)
            m_userInsertPosition += int(inserted.size()) - removed;
        else if (position < m_userInsertPosition + m_userInsertLength)
            m_userInsertPosition = -1;
    }
    // Only the view's own insertions with a line break wait for conversion, the latest replacing
    // an earlier one. Edits made here are left out, so a conversion cannot queue itself again.
    if (!m_ownEdit && inserted.contains(u'\n')) {
        m_userInsertPosition = position;
        m_userInsertLength = int(inserted.size());
    }
}

bool EditorCore::convertUserInsertion()
{
    const int position = m_userInsertPosition;
    const int length = m_userInsertLength;
    // Forgotten before anything else, so each insertion gets a single attempt, whatever its
    // outcome.
    m_userInsertPosition = -1;
    if (position < 0 || !m_editable || position + length > m_shadow.size())
        return false;
    // Lines the view put in itself (the selection paste of the middle button) are converted as a
    // paste is, in the same undo step as the insertion.
    const QString inserted = m_shadow.mid(position, length);
    const QString converted = convertInsertion(inserted);
    if (converted == inserted)
        return false;
    // The conversion's step lands at this index. It is looked up by index and not as the last one,
    // since autoformat may add a step after it.
    const qsizetype step = m_undo.size();
    edit(position, length, converted);
    if (step > 0 && m_undo.size() > step) {
        Edit &insertion = m_undo[step - 1];
        const Edit &conversion = m_undo.at(step);
        // Merged only if the two steps are exactly this insertion and its conversion. The first
        // keeps its own removed text and selection, so one undo also brings back what the
        // insertion had replaced.
        if (insertion.position == position && insertion.inserted == inserted &&
            conversion.position == position && conversion.removed == inserted) {
            insertion.inserted = converted;
            m_undo.removeAt(step);
        }
    }
    const int caret = position + int(converted.size());
    select(caret, caret);
    return true;
}

// With typed true, autoformatting comes first, so that the restyling and the announced text
// include its result, and a menu is offered only after the text has been announced.
void EditorCore::didChangeText(bool typed)
{
    // autoformat edits through replace, which leads back here; the inner call stops and the outer
    // one does the remaining work once.
    if (m_reformatting)
        return;
    // Undo and redo restore text as it was: no marker rewriting, no menus popping up.
    if (typed) {
        m_reformatting = true;
        autoformat();
        m_reformatting = false;
    }
    if (m_dirtyFrom >= 0) {
        updateBlockFormats(m_dirtyFrom, m_dirtyTo);
        m_dirtyFrom = m_dirtyTo = -1;
    }
    emit textEdited(m_shadow);
    if (typed)
        offerMenus();
}

// Restyles the lines from the one holding `from` to the one holding `to`, both included. Both ends
// are clamped, since a deletion can leave the range past the end of the text.
void EditorCore::updateBlockFormats(int from, int to)
{
    QTextBlock block = m_document->findBlock(std::max(from, 0));
    const QTextBlock last = m_document->findBlock(std::min<int>(to, int(m_shadow.size())));
    m_formatting = true;
    while (block.isValid()) {
        const QTextBlockFormat wanted = blockFormat(lineKind(block.text()), m_appearance);
        // Formats that already match are left alone, which spares the document a change and a new
        // layout.
        if (block.blockFormat() != wanted) {
            QTextCursor cursor(block);
            cursor.setBlockFormat(wanted);
        }
        if (block == last)
            break;
        block = block.next();
    }
    m_formatting = false;
}

int EditorCore::lineStart(int position) const
{
    // The search starts one before the position, so a caret on a line break belongs to the line it
    // ends: in "ab\ncd", 2 gives 0 and 3 gives 3. For position 0 the search would start at -1,
    // which Qt reads as the last character, so its result is not used.
    const int before = int(m_shadow.lastIndexOf(u'\n', position - 1));
    return position <= 0 ? 0 : before + 1;
}

// Gives the index of the line break itself, or the text's length on the last line: in "ab\ncd", 0
// gives 2 and 3 gives 5.
int EditorCore::lineEnd(int position) const
{
    const int after = int(m_shadow.indexOf(u'\n', position));
    return after < 0 ? int(m_shadow.size()) : after;
}

// Takes text from outside, also while the editor is read-only. didChangeText is not called, so
// nothing is autoformatted and textEdited is not sent back for a text the caller already has.
void EditorCore::setText(const QString &text)
{
    if (text == m_shadow)
        return;
    // Copied first, as the insertion below overwrites the shadow through onContentsChange and the
    // mapping needs the old text.
    const QString old = m_shadow;
    const int oldStart = m_selStart;
    const int oldEnd = m_selEnd;
    m_recording = false;
    {
        const QScopedValueRollback own(m_ownEdit, true);
        QTextCursor cursor(m_document);
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    m_recording = true;
    resync();
    // Positions in the undo history belong to the old text.
    m_undo.clear();
    m_redo.clear();
    m_dirtyFrom = m_dirtyTo = -1;
    updateBlockFormats(0, int(m_shadow.size()));
    const int length = int(m_shadow.size());
    // The caret stays on its line where that line is still there (the notes' own merge rule).
    const int start =
        int(std::min<qsizetype>(length, NotesTextMerge::mapLocation(oldStart, old, m_shadow)));
    const int end =
        int(std::min<qsizetype>(length, NotesTextMerge::mapLocation(oldEnd, old, m_shadow)));
    // The two ends are mapped separately, so the end is kept from falling before the start.
    select(start, std::max(end, start));
    // An open menu's "/" or "@" moves as the caret after it does; gone, the menu goes with it.
    if (m_menuStart >= 0) {
        const int after = int(NotesTextMerge::mapLocation(m_menuStart + 1, old, m_shadow));
        m_menuStart = after >= 1 && after <= length && m_shadow.at(after - 1) == m_menuCharacter
                          ? after - 1
                          : -1;
        if (m_menuStart < 0)
            emit menuWithdrawn();
    }
}

void EditorCore::applyCommand(Command command, const QString &address)
{
    if (!m_editable)
        return; // a command reaching a read-only editor is dropped
    switch (command) {
    case Command::Bold:
        wrapInline(QStringLiteral("**"));
        break;
    case Command::Italic:
        wrapInline(QStringLiteral("*"));
        break;
    case Command::Link:
        wrapLink(address);
        break;
    default:
        applyBlockCommand(command);
        break;
    }
}

// Toggles the marker in three cases: markers inside the selection are removed, markers just
// outside it are removed, otherwise they are added. "bold" becomes "**bold**" with the word still
// selected, so a second call finds them outside and takes them off. An empty selection gets "****"
// with the caret in the middle.
void EditorCore::wrapInline(const QString &marker)
{
    const int k = int(marker.size());
    const int location = m_selStart;
    const int length = m_selEnd - m_selStart;
    const QString selected = m_shadow.mid(location, length);
    // The length test keeps a lone "**" from counting as both the opening and the closing marker.
    if (selected.size() >= 2 * k && selected.startsWith(marker) && selected.endsWith(marker)) {
        const QString inner = selected.mid(k, selected.size() - 2 * k);
        if (replace(location, length, inner))
            select(location, location + int(inner.size()));
    } else if (location >= k && location + length + k <= m_shadow.size() &&
               m_shadow.mid(location - k, k) == marker &&
               m_shadow.mid(location + length, k) == marker) {
        if (replace(location - k, length + 2 * k, selected))
            select(location - k, location - k + length);
    } else if (replace(location, length, marker + selected + marker)) {
        select(location + k, location + k + length);
    }
    emit focusRequested();
}

void EditorCore::wrapLink(const QString &address)
{
    const int location = m_selStart;
    const QString label = m_selEnd > m_selStart ? m_shadow.mid(location, m_selEnd - location)
                                                : QStringLiteral("link");
    // The label is left selected, ready to be typed over: "docs" at 5 becomes "[docs](…)" with 6
    // to 10 selected.
    if (replace(location, m_selEnd - location,
                u'[' + label + QStringLiteral("](") + address + u')'))
        select(location + 1, location + 1 + int(label.size()));
    emit focusRequested();
}

void EditorCore::applyBlockCommand(Command command)
{
    QString marker;
    switch (command) {
    case Command::H2:
        marker = QStringLiteral("# ");
        break;
    case Command::Bullet:
        marker = QStringLiteral("\u2022 ");
        break;
    case Command::Todo:
        marker = QStringLiteral("\u2610 ");
        break;
    case Command::Quote:
        marker = QStringLiteral("> ");
        break;
    case Command::Code:
        marker = QStringLiteral("` ");
        break;
    default:
        return;
    }
    // The whole lines the selection touches, the last line's terminator included.
    const int from = lineStart(m_selStart);
    int to = lineEnd(std::max(m_selEnd, m_selStart));
    if (m_selEnd > m_selStart && m_selEnd > from && m_shadow.at(m_selEnd - 1) == u'\n')
        to = m_selEnd - 1; // a selection ending just after a line break does not take the next line
    // The last line of the text has no terminator to take in.
    if (to < m_shadow.size())
        ++to;
    const QString block = m_shadow.mid(from, to - from);
    const bool endsWithBreak = block.endsWith(u'\n');
    QStringList lines = block.split(u'\n');
    // Splitting "a\n" gives "a" and an empty string; without this the empty one would be given a
    // marker as a line of its own.
    if (endsWithBreak)
        lines.removeLast();
    // The first line decides for all of them, so a mixed block becomes uniform and does not flip
    // line by line. A ticked box counts as a to-do as well.
    const bool removing =
        !lines.isEmpty() &&
        (lines.first().startsWith(marker) ||
         (command == Command::Todo && lines.first().startsWith(QStringLiteral("\u2611 "))));
    for (QString &line : lines) {
        // An existing marker of another kind is cut off before the new one goes on, so markers do
        // not pile up.
        const std::optional<int> n = markerLength(line);
        if (removing) {
            if (n)
                line.remove(0, *n);
        } else {
            line = marker + (n ? line.mid(*n) : line);
        }
    }
    const QString result = lines.join(u'\n') + (endsWithBreak ? QStringLiteral("\n") : QString());
    if (result != block && replace(from, int(block.size()), result)) {
        // The caret goes to the end of the last changed line, before its line break.
        const int caret = std::max(from + int(result.size()) - (endsWithBreak ? 1 : 0), 0);
        select(caret, caret);
    }
    emit focusRequested();
}

void EditorCore::autoformat()
{
    const int c = m_selEnd;
    if (m_selStart != m_selEnd || c == 0 || c > m_shadow.size())
        return;
    // Just after a line break, c - 1 is the break, so the line before it is examined; its text is
    // shorter than c - start, so no typed marker can match and a new line converts nothing.
    const int start = lineStart(c - 1);
    const QString line = m_shadow.mid(start, lineEnd(start) - start);
    for (const auto &[typed, canonical] : typedConversions()) {
        // Converts only at the moment the caret stands right behind the typed marker, so later
        // typing in the same line does not set it off. The first match in the list wins.
        if (line.startsWith(typed) && c - start == typed.size()) {
            if (replace(start, int(typed.size()), canonical))
                select(start + int(canonical.size()), start + int(canonical.size()));
            return;
        }
    }
}

void EditorCore::offerMenus()
{
    const int c = m_selEnd;
    if (m_selStart != m_selEnd || c <= 0 || c > m_shadow.size())
        return;
    const int start = lineStart(c - 1);
    const QString typed = m_shadow.mid(start, c - start);
    // "/" must be the only thing before the caret on its line, so a slash within a sentence opens
    // nothing.
    if (typed == QLatin1String("/")) {
        m_menuStart = c - 1;
        m_menuCharacter = u'/';
        emit menuOffered(SlashMenu, c);
        return;
    }
    // "@" needs a line start or white space before it, so "a@" offers no menu. The size test comes
    // first, as c - 2 would be -1 for an "@" that opens the text.
    if (m_shadow.at(c - 1) == u'@' && (typed.size() == 1 || m_shadow.at(c - 2).isSpace())) {
        m_menuStart = c - 1;
        m_menuCharacter = u'@';
        emit menuOffered(MentionMenu, c);
    }
}

// True means the key has been dealt with here; false leaves the plain line break to the caller.
bool EditorCore::handleNewline()
{
    if (m_selStart != m_selEnd || m_selEnd > m_shadow.size())
        return false;
    const int caret = m_selEnd;
    const int start = lineStart(caret);
    const QString line = m_shadow.mid(start, lineEnd(start) - start);
    const std::optional<ListContinuation> cont = listContinuation(line);
    if (!cont)
        return false;
    if (ModelText::trimSpacesAndTabs(line) == cont->marker) {
        // An empty item ends the list: its marker goes and no line is added.
        if (replace(start, int(line.size()), QString()))
            select(start, start);
        return true;
    }
    // A list goes on only from the end of its line; with the caret inside the item, the break is
    // an ordinary one.
    if (caret == start + line.size()) {
        const QString insertion = u'\n' + cont->nextPrefix;
        if (replace(caret, 0, insertion))
            select(caret + int(insertion.size()), caret + int(insertion.size()));
        return true;
    }
    return false;
}

bool EditorCore::handleBackspace()
{
    if (m_selStart != m_selEnd || m_selEnd == 0 || m_selEnd > m_shadow.size())
        return false;
    const int caret = m_selEnd;
    const int start = lineStart(caret);
    const QString line = m_shadow.mid(start, lineEnd(start) - start);
    const std::optional<int> n = markerLength(line);
    // Acts only with the caret right behind the marker: for a two-character marker on a line
    // starting at 10, only at 12. The whole marker then goes at once.
    if (!n || caret != start + *n)
        return false;
    if (replace(start, *n, QString()))
        select(start, start);
    return true;
}

void EditorCore::insertText(const QString &text)
{
    // Several lines are converted on the way in (replace), which then puts the caret itself.
    const int location = m_selStart;
    if (replace(location, m_selEnd - location, text))
        select(location + int(text.size()), location + int(text.size()));
}

void EditorCore::type(const QString &text)
{
    if (!m_editable)
        return;
    // Goes around replace, so the text enters as given. The caret is set before userDidChangeText,
    // because autoformatting and the menus judge by it.
    const int location = m_selStart;
    rawReplace(location, m_selEnd - location, text);
    setSelection(location + int(text.size()), location + int(text.size()));
    userDidChangeText();
}

void EditorCore::toggleTodo(int lineStartPosition)
{
    if (lineStartPosition < 0 || lineStartPosition >= m_shadow.size())
        return;
    const QChar box = m_shadow.at(lineStartPosition);
    // The position must be that of the box itself; anything else there is left untouched.
    if (box != u'\u2610' && box != u'\u2611')
        return;
    const int oldStart = m_selStart;
    const int oldEnd = m_selEnd;
    if (replace(lineStartPosition, 1,
                box == u'\u2610' ? QStringLiteral("\u2611") : QStringLiteral("\u2610")))
        select(oldStart, oldEnd); // the click does not move the caret
}

void EditorCore::undo()
{
    if (m_undo.isEmpty() || !m_editable)
        return;
    const Edit edit = m_undo.takeLast();
    // Recording is off during the change, or it would clear the redo list and be stored as a step
    // of its own.
    m_recording = false;
    // A step that put "yz" in place of "x" at 3 is undone by replacing 3 to 5 with "x". Steps come
    // off newest first, so the text is again as that step left it and the position fits.
    rawReplace(edit.position, int(edit.inserted.size()), edit.removed);
    m_recording = true;
    m_redo.push_back(edit);
    select(edit.selStartBefore, edit.selEndBefore);
    didChangeText(false);
}

void EditorCore::redo()
{
    if (m_redo.isEmpty() || !m_editable)
        return;
    const Edit edit = m_redo.takeLast();
    m_recording = false;
    rawReplace(edit.position, int(edit.removed.size()), edit.inserted);
    m_recording = true;
    // Pushed back unchanged, with its selection from before the edit, so it can be undone again.
    m_undo.push_back(edit);
    const int caret = edit.position + int(edit.inserted.size());
    select(caret, caret);
    didChangeText(false);
}

bool EditorCore::menuCharacterStands() const
{
    // Ordinary edits do not shift m_menuStart, so the character is checked again before a menu's
    // choice replaces it.
    return m_menuStart >= 0 && m_menuStart < m_shadow.size() &&
           m_shadow.at(m_menuStart) == m_menuCharacter;
}

void EditorCore::insertFromMenu(const QString &insertion)
{
    if (!menuCharacterStands())
        return; // the text changed under the menu since it opened
    // Cleared as it is read, so a second choice from the same menu finds nothing to replace.
    const int start = std::exchange(m_menuStart, -1);
    if (replace(start, 1, insertion)) {
        const int caret = start + int(insertion.size());
        select(caret, caret);
        emit focusRequested();
    }
}

void EditorCore::askFromMenu(const QString &prompt)
{
    // The menu's character is removed before the request goes out; if it no longer stands, the
    // text is left alone and the request is still sent.
    if (menuCharacterStands())
        replace(std::exchange(m_menuStart, -1), 1, QString());
    emit askRequested(prompt);
}

} // namespace Kit::Markdown
