#include "Features/TranscriptPane/TranscriptWordsText.h"

#include "UI/Kit/Logic/LineSpacing.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

const QColor TranscriptWordsText::wordColor(0x3B82F6);
const QColor TranscriptWordsText::segmentColor(0xBFDBFE);
const QColor TranscriptWordsText::hoverColor(0xE5E7EB);

// The played word's white text, a format of the layout, not of the text: the text, its selection
// and its undo history stay as they are. Every background is drawn behind the text by the view.
class WordsHighlighter : public QSyntaxHighlighter {
public:
    WordsHighlighter(TranscriptWordsText *owner, QTextDocument *document)
        : QSyntaxHighlighter(document), m_owner(owner)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        if (!m_owner)
            return;
        const TranscriptWordsLayout &layout = m_owner->m_layout;
        const qsizetype base = currentBlock().position();
        QTextCharFormat word;
        word.setForeground(Qt::white);
        for (int index : layout.activeIndexes()) {
            if (index >= layout.ranges().size())
                continue;
            const TextRange &range = layout.ranges()[index];
            const qsizetype from = std::max<qsizetype>(range.start - base, 0);
            const qsizetype to =
                std::min<qsizetype>(range.start + range.length - base, text.size());
            if (to > from)
                setFormat(int(from), int(to - from), word);
        }
    }

private:
    QPointer<TranscriptWordsText> m_owner;
};

namespace {
enum class Shade { None, Segment, Word, Hover };
} // namespace

QList<WordBackground> TranscriptWordsText::backgroundsOf(const TranscriptWordsLayout &layout,
                                                         QTextDocument &document)
{
    QList<WordBackground> out;
    const qsizetype length = layout.text().size();
    if (document.characterCount() - 1 != length)
        return out;
    // Later highlights cover earlier ones, character by character.
    QList<Shade> shades(length, Shade::None);
    const auto shade = [&](const TextRange &range, Shade kind) {
        const qsizetype to = std::min<qsizetype>(range.start + range.length, length);
        for (qsizetype i = std::max<qsizetype>(range.start, 0); i < to; ++i)
            shades[i] = kind;
    };
    if (layout.activeSegmentRange())
        shade(*layout.activeSegmentRange(), Shade::Segment);
    for (int index : layout.activeIndexes()) {
        if (index < layout.ranges().size())
            shade(layout.ranges()[index], Shade::Word);
    }
    if (const std::optional<int> hover = layout.hoverIndex();
        hover && *hover < layout.ranges().size() && !layout.activeIndexes().contains(*hover))
        shade(layout.ranges()[*hover], Shade::Hover);
    if (shades.count(Shade::None) == length)
        return out;

    const auto add = [&out](const QRectF &area, const QColor &fill, qreal radius) {
        out.append(WordBackground{int(out.size()), area, fill, radius});
    };
    QAbstractTextDocumentLayout *documentLayout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Asking for the block's place lays it out.
        const QPointF origin = documentLayout->blockBoundingRect(block).topLeft();
        const QTextLayout *lines = block.layout();
        if (!lines)
            continue;
        const int base = block.position();
        for (int l = 0; l < lines->lineCount(); ++l) {
            const QTextLine line = lines->lineAt(l);
            const int lineEnd = line.textStart() + line.textLength();
            for (int at = line.textStart(); at < lineEnd;) {
                const Shade kind = base + at < length ? shades[base + at] : Shade::None;
                int end = at + 1;
                while (end < lineEnd && base + end < length && shades[base + end] == kind)
                    ++end;
                if (kind != Shade::None) {
                    const qreal left = line.cursorToX(at);
                    const qreal right = line.cursorToX(end);
                    const QRectF area(origin.x() + std::min(left, right), origin.y() + line.y(),
                                      std::abs(right - left), line.height());
                    if (kind == Shade::Segment) {
                        add(area, segmentColor, 0);
                    } else if (kind == Shade::Word) {
                        add(area, segmentColor, 0);
                        add(area, wordColor, wordRadius);
                    } else {
                        add(area, hoverColor, wordRadius);
                    }
                }
                at = end;
            }
        }
    }
    return out;
}

TranscriptWordsText::TranscriptWordsText(QObject *parent)
    : QObject(parent), m_backgrounds(new RowList<WordBackground>(this))
{
}

TranscriptWordsText::~TranscriptWordsText()
{
    delete m_highlighter.data();
}

void TranscriptWordsText::setBlocks(TranscriptBlocksModel *blocks)
{
    if (m_blocks == blocks)
        return;
    disconnect(m_blocksConnection);
    m_blocks = blocks;
    if (blocks)
        m_blocksConnection = connect(blocks, &TranscriptBlocksModel::groupsChanged, this,
                                     &TranscriptWordsText::reload);
    reload();
    Q_EMIT blocksChanged();
}

void TranscriptWordsText::setBlockId(const QString &id)
{
    if (m_blockId == id)
        return;
    m_blockId = id;
    reload();
    Q_EMIT blockIdChanged();
}

void TranscriptWordsText::setActiveWordId(const QString &id)
{
    if (m_wordId == id)
        return;
    m_wordId = id;
    applyActive();
    Q_EMIT activeChanged();
}

void TranscriptWordsText::setActiveSegmentId(const QString &id)
{
    if (m_segmentId == id)
        return;
    m_segmentId = id;
    applyActive();
    Q_EMIT activeChanged();
}

void TranscriptWordsText::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    delete m_highlighter.data();
    m_document = document;
    if (document && document->textDocument()) {
        QTextDocument *text = document->textDocument();
        text->setUndoRedoEnabled(false);
        m_highlighter = new WordsHighlighter(this, text);
        // The view sets its text after us at times; the line spacing follows every new text.
        connect(text, &QTextDocument::contentsChanged, this, &TranscriptWordsText::applyStyle,
                Qt::UniqueConnection);
        // A new width wraps the words anew: the backgrounds follow their words.
        connect(text->documentLayout(), &QAbstractTextDocumentLayout::update, this,
                &TranscriptWordsText::schedulePlacement);
        connect(text->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &TranscriptWordsText::schedulePlacement);
    }
    applyStyle();
    placeBackgrounds();
    Q_EMIT documentChanged();
}

void TranscriptWordsText::reload()
{
    QList<WordToken> tokens;
    if (m_blocks) {
        const int row = m_blocks->rowOfBlock(m_blockId);
        if (row >= 0)
            tokens = TranscriptWordsLayout::tokensOf(m_blocks->groups().at(row));
    }
    const QString before = m_layout.text();
    const auto update = m_layout.update(tokens);
    if (m_layout.text() != before || !m_loaded) {
        m_loaded = true;
        Q_EMIT textChanged();
        applyStyle();
    }
    if (update == TranscriptWordsLayout::Update::Kept)
        return;
    // The text or the tokens' identity changed: the highlight is worked out again.
    applyActive();
}

void TranscriptWordsText::applyStyle()
{
    if (!m_document || !m_document->textDocument())
        return;
    Kit::LineSpacing::apply(m_document->textDocument(), 7);
}

void TranscriptWordsText::applyActive()
{
    if (m_layout.applyActive(m_wordId, m_segmentId))
        repaint();
}

void TranscriptWordsText::repaint()
{
    ++m_paints;
    if (m_highlighter)
        m_highlighter->rehighlight();
    placeBackgrounds();
}

void TranscriptWordsText::placeBackgrounds()
{
    m_placementQueued = false;
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    m_backgrounds->setRows(text ? backgroundsOf(m_layout, *text) : QList<WordBackground>());
}

void TranscriptWordsText::schedulePlacement()
{
    // Once the layout has settled, not within it.
    if (m_placementQueued)
        return;
    m_placementQueued = true;
    QMetaObject::invokeMethod(this, &TranscriptWordsText::placeBackgrounds, Qt::QueuedConnection);
}

void TranscriptWordsText::hoverAt(int charIndex)
{
    // The hovered word is a shape behind the text, no text format: nothing to highlight again.
    if (m_layout.setHover(charIndex))
        placeBackgrounds();
}

void TranscriptWordsText::clickAt(int charIndex)
{
    if (m_layout.tokenAt(charIndex) < 0)
        return;
    const std::optional<double> start = m_layout.clickTime(charIndex);
    Q_EMIT seekRequested(start ? QVariant(*start) : QVariant());
}
