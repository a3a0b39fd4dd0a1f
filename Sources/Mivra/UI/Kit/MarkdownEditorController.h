#pragma once

// Joins a QML TextEdit to the notes editing rules of Kit::Markdown::EditorCore: it mirrors the
// selection both ways, forwards keys, runs commands one turn after they arrive, keeps the text in
// step with the bound notes, and lays out the to-do boxes and quote bars the view paints.
//
// The TextEdit is Qt Quick's QQuickTextEdit, whose class is private to Qt: its text document,
// selection and padding are reached by name (`property`, `invokeMethod`), the one place besides
// the transcript's segment editor that does so.

#include "UI/Kit/Logic/EditorCore.h"
#include "UI/Kit/Logic/MenuEntries.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>

// A to-do line's check box, in the TextEdit's coordinates; `line` is the box character's position.
struct EditorTodoBox {
    Q_GADGET
    QML_VALUE_TYPE(editorTodoBox)
    Q_PROPERTY(qreal x MEMBER x)
    Q_PROPERTY(qreal y MEMBER y)
    Q_PROPERTY(qreal size MEMBER size)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(bool overlay MEMBER overlay)
public:
    qreal x = 0;
    qreal y = 0;
    qreal size = 0;
    bool done = false;
    int line = 0;
    bool overlay = false;
    bool operator==(const EditorTodoBox &) const = default;
};

// One piece of a quote's bar, one per visual line of the quote.
struct EditorQuoteBar {
    Q_GADGET
    QML_VALUE_TYPE(editorQuoteBar)
    Q_PROPERTY(qreal x MEMBER x)
    Q_PROPERTY(qreal y MEMBER y)
    Q_PROPERTY(qreal width MEMBER width)
    Q_PROPERTY(qreal height MEMBER height)
    Q_PROPERTY(bool overlay MEMBER overlay)
public:
    qreal x = 0;
    qreal y = 0;
    qreal width = 0;
    qreal height = 0;
    bool overlay = false;
    bool operator==(const EditorQuoteBar &) const = default;
};

struct EditorTodoBoxListForeign {
    Q_GADGET
    QML_FOREIGN(QList<EditorTodoBox>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(EditorTodoBox)
};

struct EditorQuoteBarListForeign {
    Q_GADGET
    QML_FOREIGN(QList<EditorQuoteBar>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(EditorQuoteBar)
};

class MarkdownEditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *textEdit READ textEdit WRITE setTextEdit NOTIFY textEditChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY editableChanged)
    Q_PROPERTY(QList<EditorTodoBox> todoBoxes READ todoBoxes NOTIFY decorationsChanged)
    Q_PROPERTY(QList<EditorQuoteBar> quoteBars READ quoteBars NOTIFY decorationsChanged)
public:
    enum Appearance { Standard, Overlay };
    Q_ENUM(Appearance)

    explicit MarkdownEditorController(QObject *parent = nullptr);
    ~MarkdownEditorController() override;

    QQuickItem *textEdit() const { return m_textEdit; }
    void setTextEdit(QQuickItem *item);
    QString text() const { return m_text; }
    void setText(const QString &text);
    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    QList<EditorTodoBox> todoBoxes() const { return m_boxes; }
    QList<EditorQuoteBar> quoteBars() const { return m_bars; }

    // A formatting command ("bold", "italic", "link", "h2", "bullet", "todo", "quote", "code"),
    // applied on the next turn of the event loop; dropped when the editor is read-only.
    Q_INVOKABLE void applyCommand(const QString &name, const QString &address = {});
    // Return, Backspace, undo/redo and paste; true when handled.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    Q_INVOKABLE void toggleTodo(int line);
    Q_INVOKABLE QList<Kit::Markdown::MenuEntry> slashMenuEntries(bool withAsk) const;
    Q_INVOKABLE QList<Kit::Markdown::MenuEntry>
    mentionMenuEntries(const QVariantList &candidates) const;
    // Where the menu opens for the typed character (window coordinates): below it, else above it,
    // else where there is more room, inside the window.
    Q_INVOKABLE QRectF menuPlacement(const QRectF &character, const QSizeF &menu,
                                     const QSizeF &window) const;
    Q_INVOKABLE void insertFromMenu(const QString &insertion);
    Q_INVOKABLE void askFromMenu(const QString &prompt);
    // Keys typed in an open menu: whether a key's text is typing (printable, no Control, Alt or
    // Meta), and the entry to highlight once it was typed.
    Q_INVOKABLE bool isMenuTyping(const QString &text, int modifiers) const;
    Q_INVOKABLE int typeInMenu(const QList<Kit::Markdown::MenuEntry> &entries, const QString &text,
                               int current);

    Kit::Markdown::EditorCore *core() const { return m_core.get(); }

Q_SIGNALS:
    void textEditChanged();
    void textChanged();
    // The user changed the notes; the host writes `text` into its binding.
    void textEdited(const QString &text);
    void appearanceChanged();
    void editableChanged();
    void decorationsChanged();
    // A menu should open under the typed character at `caret` (0: slash, 1: mention).
    void menuRequested(int kind, int caret);
    // The open menu's typed "/" or "@" went away in a merged change: the menu closes.
    void menuWithdrawn();
    void askRequested(const QString &prompt);

private Q_SLOTS:
    void pullSelectionSlot();

private:
    void attach();
    void pullSelection();
    void pushSelection(int start, int end);
    void scheduleDecorations();
    void updateDecorations();
    Kit::Markdown::Appearance coreAppearance() const;

    QPointer<QQuickItem> m_textEdit;
    std::unique_ptr<Kit::Markdown::EditorCore> m_core;
    QString m_text;
    Appearance m_appearance = Standard;
    bool m_editable = true;
    bool m_pushing = false;
    bool m_userEditPending = false;
    bool m_decorationsPending = false;
    QList<EditorTodoBox> m_boxes;
    QList<EditorQuoteBar> m_bars;
    Kit::Markdown::TypeSelect m_typeSelect;
    QElapsedTimer m_clock;
};
