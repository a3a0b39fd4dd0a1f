#include "Features/SpeakerNaming/SegmentEditorController.h"

#include "UI/Kit/Logic/LineSpacing.h"

#include <QQuickTextDocument>
#include <QRectF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUuid>
#include <QVariantMap>

using namespace Qt::StringLiterals;
using SegmentEditing::Range;
using SegmentEditing::SegmentLayout;
using SegmentEditing::SegmentOp;
using SegmentEditing::Slice;

SegmentEditorController::SegmentEditorController(QObject *parent)
    : QObject(parent), m_segmentLines(new RowList<TintLine>(this)),
      m_wordLines(new RowList<TintLine>(this)), m_hoverLines(new RowList<TintLine>(this))
{
}

SegmentEditorController::~SegmentEditorController()
{
    if (m_focus)
        m_focus->unregisterEditor(m_blockId, this);
    // A block that goes away while edited (editing ends, the list drops it) keeps its edits.
    if (m_loaded && !m_submittedFromCommand && m_text != m_sentText)
        send(m_layout.pendingEdits(m_text), std::nullopt);
}

void SegmentEditorController::setTextEdit(QQuickItem *item)
{
    if (m_textEdit == item)
        return;
    if (m_textEdit)
        m_textEdit->disconnect(this);
    if (m_textDocument)
        m_textDocument->disconnect(this);
    m_textEdit = item;
    m_textDocument = nullptr;
    m_loaded = false;
    Q_EMIT textEditChanged();
    attach();
}

void SegmentEditorController::setDocument(TranscriptDocument *document)
{
    if (m_document == document)
        return;
    disconnect(m_focusTargetConnection);
    disconnect(m_resetConnection);
    m_document = document;
    if (m_document) {
        m_focusTargetConnection =
            connect(m_document, &TranscriptDocument::focusTargetChanged, this,
                    &SegmentEditorController::takeFocusTarget, Qt::QueuedConnection);
        // The list is about to be rebuilt: the caret comes back to this block afterwards.
        m_resetConnection =
            connect(m_document->blocks(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
                if (m_focus && m_textEdit && m_textEdit->hasActiveFocus() &&
                    !m_submittedFromCommand)
                    m_focus->keepCaret(m_blockId, caret());
            });
    }
    Q_EMIT documentChanged();
    takeFocusTarget();
}

void SegmentEditorController::setFocus(TranscriptEditFocus *focus)
{
    if (m_focus == focus)
        return;
    if (m_focus)
        m_focus->unregisterEditor(m_blockId, this);
    m_focus = focus;
    Q_EMIT focusChanged();
    registerHere();
}

void SegmentEditorController::setVisibleBlocks(TranscriptSearchModel *blocks)
{
    if (m_visibleBlocks == blocks)
        return;
    m_visibleBlocks = blocks;
    Q_EMIT visibleBlocksChanged();
}

void SegmentEditorController::setBlockId(const QString &id)
{
    if (m_blockId == id)
        return;
    if (m_focus)
        m_focus->unregisterEditor(m_blockId, this);
    m_blockId = id;
    Q_EMIT blockIdChanged();
    registerHere();
    takeFocusTarget();
}

void SegmentEditorController::setSlices(const QVariantList &slices)
{
    if (m_slices == slices)
        return;
    // Taken in at the next version (or the first load), never under the user's typing.
    m_slices = slices;
    Q_EMIT slicesChanged();
    attach();
}

void SegmentEditorController::setVersion(int version)
{
    if (m_version == version)
        return;
    m_version = version;
    Q_EMIT versionChanged();
    if (m_loaded && m_syncedVersion != m_version)
        load();
    else
        attach();
}

QList<Slice> SegmentEditorController::currentSlices() const
{
    QList<Slice> out;
    out.reserve(m_slices.size());
    for (const QVariant &value : m_slices) {
        const QVariantMap slice = value.toMap();
        out.append({slice.value(u"id"_s).toString(), slice.value(u"text"_s).toString()});
    }
    return out;
}

void SegmentEditorController::attach()
{
    if (m_loaded || !m_textEdit)
        return;
    if (!m_textDocument) {
        auto *quick = m_textEdit->property("textDocument").value<QQuickTextDocument *>();
        if (!quick || !quick->textDocument())
            return;
        m_textDocument = quick->textDocument();
        connect(m_textDocument, &QTextDocument::contentsChange, this,
                &SegmentEditorController::onContentsChange);
        connect(m_textEdit, SIGNAL(cursorPositionChanged()), this, SLOT(refreshHighlights()));
        connect(m_textEdit, SIGNAL(activeFocusChanged(bool)), this, SLOT(refreshHighlights()));
        connect(m_textEdit, SIGNAL(widthChanged()), this, SLOT(refreshHighlights()));
    }
    load();
}

void SegmentEditorController::load()
{
    if (!m_textEdit || !m_textDocument)
        return;
    m_syncedVersion = m_version;
    // What was typed here and not committed yet (the transcript changed elsewhere: a suggestion
    // approved, another block saved) stays, laid over the new segments, still to be saved.
    const QList<SegmentOp> unsent =
        m_loaded && m_text != m_sentText ? m_layout.pendingEdits(m_text) : QList<SegmentOp>();
    m_layout = SegmentLayout(currentSlices());
    const QString joined = m_layout.joined();
    const QString shown = unsent.isEmpty() ? joined : m_layout.overlay(unsent);
    if (!m_loaded || m_text != shown) {
        const int at = caret();
        m_syncing = true;
        m_textEdit->setProperty("text", shown);
        m_syncing = false;
        m_text = shown;
        applyLineSpacing();
        if (m_loaded)
            m_textEdit->setProperty("cursorPosition", std::min(at, int(shown.size())));
    }
    m_loaded = true;
    m_sentText = joined;
    m_hoverWord.reset();
    registerHere();
    takeFocusTarget();
    refreshHighlights();
}

void SegmentEditorController::applyLineSpacing()
{
    // The lines stand 7 apart, as when the transcript is read. Set with the text, outside the
    // undo history, so an undo never takes the spacing away.
    m_syncing = true;
    Kit::LineSpacing::apply(m_textDocument, 7);
    m_syncing = false;
}

void SegmentEditorController::registerHere()
{
    if (m_focus && m_loaded && !m_blockId.isEmpty())
        m_focus->registerEditor(m_blockId, this);
}

void SegmentEditorController::onContentsChange(int position, int, int)
{
    if (m_syncing || !m_loaded || !m_textDocument)
        return;
    // The lengths come from the texts before and after (the document's own counts may include
    // its closing paragraph mark); the position is the document's.
    const QString now = m_textDocument->toPlainText();
    const qsizetype oldLength = m_text.size(), newLength = now.size();
    const qsizetype p = std::clamp<qsizetype>(position, 0, std::min(oldLength, newLength));
    qsizetype suffix = 0;
    const qsizetype room = std::min(oldLength, newLength) - p;
    while (suffix < room && m_text[oldLength - 1 - suffix] == now[newLength - 1 - suffix])
        ++suffix;
    m_layout.contentsChange(int(p), int(oldLength - p - suffix), int(newLength - p - suffix));
    // The text reads as synced again (the TextEdit fills its document once it is complete, by
    // clearing it and setting the text loaded before; an undo back to the start): the segments
    // stand where they were synced, not where the clearing pushed them.
    if (now == m_layout.joined())
        m_layout = SegmentLayout(m_layout.slices());
    m_text = now;
    m_hoverWord.reset();
    refreshHighlights();
}

QString SegmentEditorController::neighbour(int step) const
{
    if (!m_document)
        return {};
    if (m_visibleBlocks) {
        // A search keeps only some blocks: the neighbours are the ones shown.
        const int shown = m_visibleBlocks->rowOfBlock(m_blockId);
        return shown < 0 ? QString() : m_visibleBlocks->blockIdAt(shown + step);
    }
    const int row = m_document->blocks()->rowOfBlock(m_blockId);
    if (row < 0)
        return {};
    return m_document->groups().value(row + step).id;
}

int SegmentEditorController::caret() const
{
    return m_textEdit ? m_textEdit->property("cursorPosition").toInt() : 0;
}

bool SegmentEditorController::handleKey(int key, int modifiers)
{
    if (!m_textEdit || !m_loaded)
        return false;
    // Only the plain keys are commands here: with a modifier (a word deleted, a selection
    // extended, a jump by word) a key is the text's own. The keypad's flag is no modifier.
    const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain) {
        // Return never puts a line break into a block, with a modifier or without.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    const int at = m_textEdit->property("selectionStart").toInt();
    const bool selection = m_textEdit->property("selectionEnd").toInt() != at;
    const int length = int(m_text.size());
    const QString previous = neighbour(-1), next = neighbour(1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Return never puts a line break into a block.
        const QList<SegmentOp> ops = m_layout.split(m_text, at, [] {
            return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        });
        if (!ops.isEmpty()) {
            m_submittedFromCommand = true;
            m_sentText = m_text;
            send(ops, std::nullopt);
        }
        return true;
    }
    case Qt::Key_Backspace: {
        if (at != 0 || selection || previous.isEmpty() || m_layout.isEmpty())
            return false;
        // The service merges with the block right above: not when the search hides that one.
        if (m_visibleBlocks && m_document &&
            previous !=
                m_document->groups().value(m_document->blocks()->rowOfBlock(m_blockId) - 1).id)
            return false;
        // Where the block above ends: its editor's text, else its text as the document has it.
        const int row = m_document ? m_document->blocks()->rowOfBlock(previous) : -1;
        const int stored = row >= 0 ? int(m_document->groups().at(row).text.size()) : 0;
        const int previousLength = m_focus ? m_focus->length(previous).value_or(stored) : stored;
        m_submittedFromCommand = true;
        m_sentText = m_text;
        send(m_layout.merge(m_text), TranscriptFocusTarget{previous, previousLength});
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (at != 0 || previous.isEmpty() || !m_focus)
            return false;
        m_focus->focusEnd(previous);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (caret() != length || next.isEmpty() || !m_focus)
            return false;
        m_focus->focus(next, 0);
        return true;
    default:
        return false;
    }
}

void SegmentEditorController::commit()
{
    if (m_submittedFromCommand) {
        m_submittedFromCommand = false;
        return;
    }
    if (!m_loaded || m_text == m_sentText)
        return;
    const QList<SegmentOp> ops = m_layout.pendingEdits(m_text);
    if (ops.isEmpty()) {
        // Nothing to save (a cleared segment, blanks around one): show the kept text again
        // rather than a deletion that was never saved.
        load();
        return;
    }
    m_sentText = m_text;
    send(ops, std::nullopt);
}

void SegmentEditorController::send(const QList<SegmentOp> &ops,
                                   std::optional<TranscriptFocusTarget> focusAfter)
{
    if (ops.isEmpty() || !m_document)
        return;
    // Applied on the next turn: the document regroups, which may rebuild this very block while
    // its key or focus handler is still running.
    QPointer<TranscriptDocument> document = m_document;
    QMetaObject::invokeMethod(
        m_document.data(),
        [document, ops, focusAfter] {
            if (document)
                document->applyEdits(ops, focusAfter);
        },
        Qt::QueuedConnection);
}

void SegmentEditorController::takeFocusTarget()
{
    if (!m_document || !m_loaded || !m_document->hasFocusTarget() ||
        m_document->focusBlockId() != m_blockId)
        return;
    const int offset = m_document->focusOffset();
    QPointer<SegmentEditorController> self(this);
    QPointer<TranscriptDocument> document = m_document;
    // After the current update, so an editor built in the same pass has registered.
    QTimer::singleShot(0, this, [self, document, offset] {
        if (!self || !document || document->focusBlockId() != self->m_blockId)
            return;
        if (self->m_focus)
            self->m_focus->focus(self->m_blockId, offset);
        else
            self->placeCaret(offset);
        document->clearFocusTarget();
    });
}

void SegmentEditorController::placeCaret(int offset)
{
    if (!m_textEdit)
        return;
    const int length = int(m_text.size());
    const int at = offset < 0 ? length : std::clamp(offset, 0, length);
    m_textEdit->forceActiveFocus();
    QMetaObject::invokeMethod(m_textEdit, "deselect");
    m_textEdit->setProperty("cursorPosition", at);
}

void SegmentEditorController::hoverAt(int position)
{
    std::optional<Range> word;
    if (position >= 0 && m_loaded) {
        if (const auto found = m_layout.wordAndSegment(m_text, position))
            word = found->word;
    }
    if (word == m_hoverWord)
        return;
    m_hoverWord = word;
    refreshHighlights();
}

QList<QRectF> SegmentEditorController::rectsFor(int start, int end) const
{
    QList<QRectF> out;
    if (!m_textEdit)
        return out;
    // While an edit is being taken in, the ranges may be ahead of the text the view lays out.
    const int length = m_textEdit->property("length").toInt();
    end = std::min(end, length);
    if (end <= start)
        return out;
    const auto rectAt = [this](int position) {
        QRectF r;
        QMetaObject::invokeMethod(m_textEdit, "positionToRectangle", Q_RETURN_ARG(QRectF, r),
                                  Q_ARG(int, position));
        return r;
    };
    const auto append = [&out](const QRectF &r) { out.append(r); };
    // One rectangle per visual line the range covers.
    QRectF line;
    QRectF here = rectAt(start);
    for (int k = start; k < end; ++k) {
        const QRectF next = rectAt(k + 1);
        const qreal right = qFuzzyCompare(next.y() + 1, here.y() + 1) && next.x() > here.x()
                                ? next.x()
                                : here.x() + here.height() * 0.3;
        const QRectF piece(here.x(), here.y(), right - here.x(), here.height());
        if (line.isNull() || !qFuzzyCompare(line.y() + 1, piece.y() + 1)) {
            if (!line.isNull())
                append(line);
            line = piece;
        } else {
            line = line.united(piece);
        }
        here = next;
    }
    if (!line.isNull())
        append(line);
    return out;
}

void SegmentEditorController::refreshHighlights()
{
    QList<QRectF> segment, word, hover;
    if (m_loaded && m_textEdit && m_textEdit->hasActiveFocus()) {
        if (const auto found = m_layout.wordAndSegment(m_text, caret())) {
            segment = rectsFor(found->segment.start, found->segment.end);
            word = rectsFor(found->word.start, found->word.end);
        }
    }
    if (m_hoverWord)
        hover = rectsFor(m_hoverWord->start, m_hoverWord->end);
    if (segment == m_segmentRects && word == m_wordRects && hover == m_hoverRects)
        return;
    m_segmentRects = segment;
    m_wordRects = word;
    m_hoverRects = hover;
    const auto lines = [](const QList<QRectF> &rects) {
        QList<TintLine> out;
        for (qsizetype i = 0; i < rects.size(); ++i)
            out.append(TintLine{int(i), rects.at(i)});
        return out;
    };
    m_segmentLines->setRows(lines(m_segmentRects));
    m_wordLines->setRows(lines(m_wordRects));
    m_hoverLines->setRows(lines(m_hoverRects));
    Q_EMIT highlightsChanged();
}
