#pragma once

// Joins a QML TextEdit to the notes editing rules of Kit::Markdown::EditorCore: it mirrors the
// selection both ways, forwards keys, runs commands one turn after they arrive, keeps the text in
// step with the bound notes, and lays out the to-do boxes and quote bars the view paints.
//
// The TextEdit is Qt Quick's QQuickTextEdit, whose class is private to Qt: its text document,
// selection and padding are reached by name (`property`, `invokeMethod`), the one place besides
// the transcript's segment editor that does so.

#include "UI/Kit/Logic/EditorCore.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class MarkdownEditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *textEdit READ textEdit WRITE setTextEdit NOTIFY textEditChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY editableChanged)
    // [{x, y, size, done, line}] in the TextEdit's coordinates; `line` is the box's position.
    Q_PROPERTY(QVariantList todoBoxes READ todoBoxes NOTIFY decorationsChanged)
    // [{x, y, width, height}], one piece per visual line of a quote.
    Q_PROPERTY(QVariantList quoteBars READ quoteBars NOTIFY decorationsChanged)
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
    QVariantList todoBoxes() const { return m_boxes; }
    QVariantList quoteBars() const { return m_bars; }

    // A formatting command ("bold", "italic", "link", "h2", "bullet", "todo", "quote", "code"),
    // applied on the next turn of the event loop; dropped when the editor is read-only.
    Q_INVOKABLE void applyCommand(const QString &name, const QString &address = {});
    // Return, Backspace, undo/redo and paste; true when handled.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    Q_INVOKABLE void toggleTodo(int line);
    Q_INVOKABLE QVariantList slashMenuEntries(bool withAsk) const;
    Q_INVOKABLE QVariantList mentionMenuEntries(const QVariantList &candidates) const;
    Q_INVOKABLE void insertFromMenu(const QString &insertion);
    Q_INVOKABLE void askFromMenu(const QString &prompt);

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
    QVariantList m_boxes;
    QVariantList m_bars;
};
