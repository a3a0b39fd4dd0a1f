#pragma once

// The editing behaviour of the Markdown notes editor on a QTextDocument, without any view: the
// formatting commands, typed-marker and paste conversion, Return and Backspace in lists, to-do
// toggling, slash and mention menu triggers, undo, and keeping the text in step with the bound
// notes text. The view (a QML TextEdit) mirrors its selection in and out and forwards keys.

#include "MarkdownStyler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QTextDocument;

namespace Kit::Markdown {

enum class Command { Link, H2, Bullet, Todo, Quote, Code, Bold, Italic };
std::optional<Command> commandFromName(const QString &name);

class EditorCore : public QObject {
    Q_OBJECT
public:
    enum MenuKind { SlashMenu, MentionMenu };

    explicit EditorCore(QTextDocument *document, QObject *parent = nullptr);

    QTextDocument *document() const { return m_document; }
    Highlighter *highlighter() const { return m_highlighter; }
    QString text() const { return m_shadow; }

    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    // The view's selection; `end` is the caret of an empty selection.
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    void setSelection(int start, int end);

    // The bound text changed outside the editor: replaces the text and keeps the caret's line and
    // column where the line still exists.
    void setText(const QString &text);

    // "Replace R with X": refused (false) when not editable; otherwise edits the document and
    // runs the change pipeline (restyle, binding, menus). Several lines with typed markers go in
    // converted instead, the caret after them, and the call answers false: X was not inserted.
    bool replace(int start, int length, const QString &replacement);
    // Called by the view after the user changed the text itself (typing, cut, a middle-button
    // paste); lines it put in are converted as a paste.
    void userDidChangeText();

    void applyCommand(Command command, const QString &address = {});
    void wrapInline(const QString &marker);
    void wrapLink(const QString &address);
    void applyBlockCommand(Command command);

    // Key rules; true when handled (the view then does nothing itself).
    bool handleNewline();
    bool handleBackspace();
    // Inserts text as a paste: several lines have their typed markers converted.
    void insertText(const QString &text);
    // Flips the to-do whose box is the first character of the line at `lineStart`.
    void toggleTodo(int lineStart);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    void undo();
    void redo();

    // Menu choices; the remembered range is the typed "/" or "@" (-1: no menu, or its character
    // went away in a merged change).
    void insertFromMenu(const QString &insertion);
    void askFromMenu(const QString &prompt);
    int menuReplaceStart() const { return m_menuStart; }

    // Test and view helper: types text at the selection as the user would.
    void type(const QString &text);

Q_SIGNALS:
    // The text after a change made in the editor (the binding's new value).
    void textEdited(const QString &text);
    void selectionRequested(int start, int end);
    // A "/" alone on its line or an "@" starting a word was just typed before `caret`.
    void menuOffered(int kind, int caret);
    // The typed "/" or "@" of the open menu is gone from the merged text: the menu closes.
    void menuWithdrawn();
    void askRequested(const QString &prompt);
    void focusRequested();
    // The document changed by an edit that did not come through this class (the view's typing).
    void userEdit();

private:
    struct Edit {
        int position;
        QString removed;
        QString inserted;
        int selStartBefore;
        int selEndBefore;
    };
    void onContentsChange(int position, int removed, int added);
    void didChangeText(bool typed);
    static QString convertInsertion(const QString &text);
    void noteChange(int position, int removed, const QString &inserted);
    bool convertUserInsertion();
    void autoformat();
    void offerMenus();
    void updateBlockFormats(int from, int to);
    void select(int start, int end);
    QString textRange(int start, int length) const;
    void resync();
    void rawReplace(int start, int length, const QString &replacement);
    // An edit replace() allowed: the document, the selection following it, the change pipeline.
    void edit(int start, int length, const QString &replacement);
    int lineStart(int position) const;
    int lineEnd(int position) const;
    // The open menu's typed "/" or "@" is still where the menu remembers it.
    bool menuCharacterStands() const;

    QPointer<QTextDocument> m_document;
    Highlighter *m_highlighter = nullptr;
    Appearance m_appearance = Appearance::Standard;
    bool m_editable = true;
    int m_selStart = 0;
    int m_selEnd = 0;
    QString m_shadow; // the plain text, "\n" between lines
    QList<Edit> m_undo;
    QList<Edit> m_redo;
    bool m_recording = true;
    bool m_formatting = false;
    bool m_ownEdit = false;
    bool m_reformatting = false;
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
    int m_menuStart = -1;
    QChar m_menuCharacter;
    // The latest multi-line insertion the view made itself, not yet converted (-1: none).
    int m_userInsertPosition = -1;
    int m_userInsertLength = 0;
};

} // namespace Kit::Markdown
