#include "MarkdownEditorController.h"

#include "UI/Kit/Logic/MenuEntries.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

using Kit::Markdown::EditorCore;

MarkdownEditorController::MarkdownEditorController(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

MarkdownEditorController::~MarkdownEditorController() = default;

Kit::Markdown::Appearance MarkdownEditorController::coreAppearance() const
{
    return m_appearance == Overlay ? Kit::Markdown::Appearance::Overlay
                                   : Kit::Markdown::Appearance::Standard;
}

void MarkdownEditorController::setTextEdit(QQuickItem *item)
{
    if (item == m_textEdit)
        return;
    if (m_textEdit)
        m_textEdit->disconnect(this);
    m_core.reset();
    m_textEdit = item;
    attach();
    emit textEditChanged();
}

void MarkdownEditorController::attach()
{
    if (!m_textEdit)
        return;
    auto *quickDocument = m_textEdit->property("textDocument").value<QQuickTextDocument *>();
    if (!quickDocument || !quickDocument->textDocument())
        return;
    QTextDocument *document = quickDocument->textDocument();
    m_core = std::make_unique<EditorCore>(document);
    m_core->setAppearance(coreAppearance());
    m_core->setEditable(m_editable);
    EditorCore *core = m_core.get();

    connect(core, &EditorCore::userEdit, this, [this] {
        // The view is still inside its own edit: the rules run once it has finished.
        if (m_userEditPending)
            return;
        m_userEditPending = true;
        QTimer::singleShot(0, this, [this] {
            m_userEditPending = false;
            if (!m_core)
                return;
            pullSelection();
            m_core->userDidChangeText();
        });
    });
    connect(core, &EditorCore::textEdited, this, [this](const QString &text) {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged();
        emit textEdited(text);
    });
    connect(core, &EditorCore::selectionRequested, this, &MarkdownEditorController::pushSelection);
    connect(core, &EditorCore::menuOffered, this, [this](int kind, int caret) {
        m_typeSelect.reset();
        emit menuRequested(kind, caret);
    });
    connect(core, &EditorCore::menuWithdrawn, this, &MarkdownEditorController::menuWithdrawn);
    connect(core, &EditorCore::askRequested, this, &MarkdownEditorController::askRequested);
    connect(core, &EditorCore::focusRequested, this, [this] {
        if (m_textEdit)
            m_textEdit->forceActiveFocus();
    });
    for (const char *signal : {SIGNAL(selectionStartChanged()), SIGNAL(selectionEndChanged()),
                               SIGNAL(cursorPositionChanged())})
        connect(m_textEdit, signal, this, SLOT(pullSelectionSlot()));
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &MarkdownEditorController::scheduleDecorations);
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &MarkdownEditorController::scheduleDecorations);

    m_core->setText(m_text);
    scheduleDecorations();
}

void MarkdownEditorController::pullSelection()
{
    if (!m_core || !m_textEdit || m_pushing)
        return;
    m_core->setSelection(m_textEdit->property("selectionStart").toInt(),
                         m_textEdit->property("selectionEnd").toInt());
}

void MarkdownEditorController::pullSelectionSlot()
{
    pullSelection();
}

void MarkdownEditorController::pushSelection(int start, int end)
{
    if (!m_textEdit)
        return;
    m_pushing = true;
    QMetaObject::invokeMethod(m_textEdit, "select", Q_ARG(int, start), Q_ARG(int, end));
    m_pushing = false;
}

void MarkdownEditorController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_core)
        m_core->setText(text);
    emit textChanged();
}

void MarkdownEditorController::setAppearance(Appearance appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    if (m_core)
        m_core->setAppearance(coreAppearance());
    scheduleDecorations();
    emit appearanceChanged();
}

void MarkdownEditorController::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    if (m_core)
        m_core->setEditable(editable);
    emit editableChanged();
}

void MarkdownEditorController::applyCommand(const QString &name, const QString &address)
{
    const std::optional<Kit::Markdown::Command> command = Kit::Markdown::commandFromName(name);
    if (!command)
        return;
    QTimer::singleShot(0, this, [this, command, address] {
        if (!m_core || !m_editable)
            return;
        pullSelection();
        m_core->applyCommand(*command, address);
    });
}

bool MarkdownEditorController::handleKey(int key, int modifiers)
{
    if (!m_core)
        return false;
    pullSelection();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const bool control = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !control) {
        if (m_core->handleNewline())
            return true;
        if (!shift)
            return false;
        // The view would put a line separator inside the line with Shift; the notes have only
        // whole lines, so Shift+Return breaks the line as Return does.
        m_core->type(QStringLiteral("\n"));
        return true;
    }
    if (key == Qt::Key_Backspace && !control)
        return m_core->handleBackspace();
    if (control && key == Qt::Key_Z) {
        shift ? m_core->redo() : m_core->undo();
        return true;
    }
    if (control && key == Qt::Key_Y) {
        m_core->redo();
        return true;
    }
    if ((control && key == Qt::Key_V) || (shift && key == Qt::Key_Insert)) {
        const QString pasted = QGuiApplication::clipboard()->text();
        if (!pasted.contains(u'\n') && !pasted.contains(u'\r'))
            return false; // one line goes in unchanged, through the view
        if (m_editable)
            m_core->insertText(pasted);
        return true;
    }
    return false;
}

void MarkdownEditorController::toggleTodo(int line)
{
    if (!m_core)
        return;
    pullSelection();
    m_core->toggleTodo(line);
}

QList<Kit::Markdown::MenuEntry> MarkdownEditorController::slashMenuEntries(bool withAsk) const
{
    return Kit::Markdown::slashMenuEntries(withAsk);
}

QList<Kit::Markdown::MenuEntry>
MarkdownEditorController::mentionMenuEntries(const QVariantList &candidates) const
{
    return Kit::Markdown::mentionMenuEntries(candidates);
}

void MarkdownEditorController::insertFromMenu(const QString &insertion)
{
    if (!m_core)
        return;
    pullSelection();
    m_core->insertFromMenu(insertion);
}

void MarkdownEditorController::askFromMenu(const QString &prompt)
{
    if (!m_core)
        return;
    pullSelection();
    m_core->askFromMenu(prompt);
}

QRectF MarkdownEditorController::menuPlacement(const QRectF &character, const QSizeF &menu,
                                               const QSizeF &window) const
{
    return Kit::Markdown::menuPlacement(character, menu, window);
}

bool MarkdownEditorController::isMenuTyping(const QString &text, int modifiers) const
{
    return Kit::Markdown::isMenuTyping(text, Qt::KeyboardModifiers(modifiers));
}

int MarkdownEditorController::typeInMenu(const QList<Kit::Markdown::MenuEntry> &entries,
                                         const QString &text, int current)
{
    return m_typeSelect.type(entries, text, m_clock.elapsed(), current);
}

void MarkdownEditorController::scheduleDecorations()
{
    if (m_decorationsPending)
        return;
    m_decorationsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_decorationsPending = false;
        updateDecorations();
    });
}

void MarkdownEditorController::updateDecorations()
{
    QList<EditorTodoBox> boxes;
    QList<EditorQuoteBar> bars;
    if (m_core && m_textEdit) {
        QTextDocument *document = m_core->document();
        const auto appearance = coreAppearance();
        const qreal side = Kit::Markdown::metrics(appearance).boxSize;
        const qreal capHeight = QFontMetricsF(Kit::Markdown::bodyFont(appearance)).capHeight();
        const qreal left = m_textEdit->property("leftPadding").toReal();
        const qreal top = m_textEdit->property("topPadding").toReal();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QChar first = document->characterAt(block.position());
            const bool todo = first == u'\u2610' || first == u'\u2611';
            const bool quote = first == u'>' && document->characterAt(block.position() + 1) == u' ';
            if (!todo && !quote)
                continue;
            const QTextLayout *layout = block.layout();
            if (!layout || layout->lineCount() == 0)
                continue;
            const QPointF origin = layout->position() + QPointF(left, top);
            if (todo) {
                const QTextLine line = layout->lineForTextPosition(0);
                const qreal baseline = origin.y() + line.y() + line.ascent();
                const qreal centre = baseline - capHeight / 2;
                boxes.push_back({origin.x() + line.cursorToX(0), centre - side / 2, side,
                                 first == u'\u2611', block.position(), m_appearance == Overlay});
                continue;
            }
            // A line's slot is the block's fixed line height; QTextLine reports only the glyphs'.
            const QTextBlockFormat format = block.blockFormat();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal slot = format.lineHeightType() == QTextBlockFormat::FixedHeight
                                       ? format.lineHeight()
                                       : line.height();
                bars.push_back({left + document->documentMargin(), origin.y() + line.y() + 2, 2,
                                slot - 4, m_appearance == Overlay});
            }
        }
    }
    if (boxes == m_boxes && bars == m_bars)
        return;
    m_boxes = boxes;
    m_bars = bars;
    emit decorationsChanged();
}
