#pragma once

// One block's reading surface for QML: the block's words as one plain text for a read-only
// `TextEdit`, with the word and segment being played and the word under the pointer shown behind
// the text (rectangles placed from the text's layout; the text itself never changes for a
// highlight, only the played word's colour is a format of the layout). A click on a word asks for
// a seek to its start; the view reports selected phrases itself.

#include "Features/TranscriptPane/TranscriptWordsLayout.h"
#include "Models/RowList.h"
#include "Transcript/TranscriptBlocksModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QRectF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QTextDocument;
class WordsHighlighter;

// One rectangle drawn behind the words, in the text's coordinates: one per line a highlighted run
// covers. The segment's band is square, so it stays one band across words and lines; the played
// word is rounded over a square of the segment's colour (its corners never show the page); the
// word under the pointer is rounded.
class WordBackground {
    Q_GADGET
    Q_PROPERTY(QRectF area MEMBER area)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(qreal cornerRadius MEMBER cornerRadius)
public:
    int index = 0;
    QRectF area;
    QColor fill;
    qreal cornerRadius = 0;

    int key() const { return index; }
    bool operator==(const WordBackground &) const = default;
};

class TranscriptWordsText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TranscriptBlocksModel *blocks READ blocks WRITE setBlocks NOTIFY blocksChanged)
    Q_PROPERTY(QString blockId READ blockId WRITE setBlockId NOTIFY blockIdChanged)
    Q_PROPERTY(QString activeWordId READ activeWordId WRITE setActiveWordId NOTIFY activeChanged)
    Q_PROPERTY(
        QString activeSegmentId READ activeSegmentId WRITE setActiveSegmentId NOTIFY activeChanged)
    // The `TextEdit`'s `textDocument`, whose layout shows the highlights.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // What is drawn behind the text, back to front.
    Q_PROPERTY(TypedListModel *backgrounds READ backgrounds CONSTANT)
public:
    static const QColor wordColor;    // the word being played (white text)
    static const QColor segmentColor; // the segment being played
    static const QColor hoverColor;   // the word under the pointer
    static constexpr qreal wordRadius = 4;

    // The backgrounds of the layout's highlights over the document's laid-out text (none while
    // the document holds another text): each character takes the last of segment, played word and
    // hovered word that covers it, and every run of one kind gives a rectangle per line.
    static QList<WordBackground> backgroundsOf(const TranscriptWordsLayout &layout,
                                               QTextDocument &document);

    explicit TranscriptWordsText(QObject *parent = nullptr);
    ~TranscriptWordsText() override;

    TranscriptBlocksModel *blocks() const { return m_blocks; }
    void setBlocks(TranscriptBlocksModel *blocks);
    QString blockId() const { return m_blockId; }
    void setBlockId(const QString &id);
    QString activeWordId() const { return m_wordId; }
    void setActiveWordId(const QString &id);
    QString activeSegmentId() const { return m_segmentId; }
    void setActiveSegmentId(const QString &id);
    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString text() const { return m_layout.text(); }
    const TranscriptWordsLayout &layout() const { return m_layout; }
    RowList<WordBackground> *backgrounds() const { return m_backgrounds; }
    // How often the highlights were painted (for tests).
    int paintCount() const { return m_paints; }

    // The pointer is over a character (-1: it left).
    Q_INVOKABLE void hoverAt(int charIndex);
    // A single click that selected nothing: seeks when it hit a word.
    Q_INVOKABLE void clickAt(int charIndex);

Q_SIGNALS:
    void blocksChanged();
    void blockIdChanged();
    void activeChanged();
    void documentChanged();
    void textChanged();
    // A word was clicked: its start in seconds (undefined when it has none).
    void seekRequested(const QVariant &seconds);

private:
    friend class WordsHighlighter;
    void reload();
    void applyActive();
    void repaint();
    // The reading style the layout needs beyond the view's font: 7 pt between lines.
    void applyStyle();
    // Places the backgrounds again (the highlights or the text's layout changed).
    void placeBackgrounds();
    void schedulePlacement();

    QPointer<TranscriptBlocksModel> m_blocks;
    QMetaObject::Connection m_blocksConnection;
    QString m_blockId;
    QString m_wordId;
    QString m_segmentId;
    QPointer<QQuickTextDocument> m_document;
    QPointer<WordsHighlighter> m_highlighter;
    TranscriptWordsLayout m_layout;
    RowList<WordBackground> *m_backgrounds;
    bool m_placementQueued = false;
    int m_paints = 0;
    bool m_loaded = false;
};
