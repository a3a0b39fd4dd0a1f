#include "Features/TranscriptPane/TranscriptWordsText.h"

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

const QColor TranscriptWordsText::wordColor(0x3B82F6);
const QColor TranscriptWordsText::segmentColor(0xBFDBFE);
const QColor TranscriptWordsText::hoverColor(0xE5E7EB);

// Paints the highlights as formats of the layout, not of the text: the text, its selection and
// its undo history stay as they are.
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
        const qsizetype length = text.size();
        auto paint = [&](const TextRange &range, const QTextCharFormat &format) {
            const qsizetype from = std::max<qsizetype>(range.start - base, 0);
            const qsizetype to = std::min<qsizetype>(range.start + range.length - base, length);
            if (to > from)
                setFormat(int(from), int(to - from), format);
        };
        if (layout.activeSegmentRange()) {
            QTextCharFormat segment;
            segment.setBackground(TranscriptWordsText::segmentColor);
            paint(*layout.activeSegmentRange(), segment);
        }
        QTextCharFormat word;
        word.setBackground(TranscriptWordsText::wordColor);
        word.setForeground(Qt::white);
        for (int index : layout.activeIndexes()) {
            if (index < layout.ranges().size())
                paint(layout.ranges()[index], word);
        }
        if (const std::optional<int> hover = layout.hoverIndex();
            hover && *hover < layout.ranges().size() && !layout.activeIndexes().contains(*hover)) {
            QTextCharFormat hovered;
            hovered.setBackground(TranscriptWordsText::hoverColor);
            paint(layout.ranges()[*hover], hovered);
        }
    }

private:
    QPointer<TranscriptWordsText> m_owner;
};

TranscriptWordsText::TranscriptWordsText(QObject *parent) : QObject(parent) {}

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
    }
    applyStyle();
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
    QTextDocument *text = m_document->textDocument();
    if (text->firstBlock().blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight &&
        text->lastBlock().blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight)
        return;
    QTextCursor cursor(text);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(7, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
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
}

void TranscriptWordsText::hoverAt(int charIndex)
{
    if (m_layout.setHover(charIndex))
        repaint();
}

void TranscriptWordsText::clickAt(int charIndex)
{
    if (m_layout.tokenAt(charIndex) < 0)
        return;
    const std::optional<double> start = m_layout.clickTime(charIndex);
    Q_EMIT seekRequested(start ? QVariant(*start) : QVariant());
}
