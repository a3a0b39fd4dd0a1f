#pragma once

// Joins one block's TextEdit to the transcript: loads the block's segments as one text, follows
// every edit so each segment's text stays its own (SegmentLayout), and turns keys and the end of
// editing into transcript operations for the document: Return splits the segment or the block,
// Backspace at the very start merges the block into the one above, arrow keys at the edges move
// to the neighbouring block, and leaving the block saves its edited segments (also when the
// block's view goes away). A new transcript version reloads the text unless it already reads the
// same; renders in between never touch what is typed. The segment and word at the caret and the
// word under the pointer are published as rectangles for the view to paint under the text.
//
// The TextEdit is Qt Quick's QQuickTextEdit, whose class is private to Qt: its text, caret,
// selection, text document and caret rectangles are reached by name (`property`, `setProperty`,
// `invokeMethod`), the one place besides the kit's notes editor that does so.

#include "Features/SpeakerNaming/SegmentLayout.h"
#include "Features/SpeakerNaming/TranscriptEditFocus.h"
#include "Models/RowList.h"
#include "Transcript/TranscriptDocument.h"
#include "Transcript/TranscriptSearchModel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// One visual line of a tinted range, in the TextEdit's coordinates.
class TintLine {
    Q_GADGET
    Q_PROPERTY(QRectF area MEMBER area)
public:
    int line = 0;
    QRectF area;

    int key() const { return line; }
    bool operator==(const TintLine &) const = default;
};

class SegmentEditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *textEdit READ textEdit WRITE setTextEdit NOTIFY textEditChanged)
    Q_PROPERTY(TranscriptDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(TranscriptEditFocus *focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(QString blockId READ blockId WRITE setBlockId NOTIFY blockIdChanged)
    // The blocks the editor shows (the search's): the arrow keys and Backspace reach the
    // neighbours among them. None: every block of the document.
    Q_PROPERTY(TranscriptSearchModel *visibleBlocks READ visibleBlocks WRITE setVisibleBlocks NOTIFY
                   visibleBlocksChanged)
    // The block's segments as the blocks model gives them: [{id, text, ...}].
    Q_PROPERTY(QVariantList slices READ slices WRITE setSlices NOTIFY slicesChanged)
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY versionChanged)
    // The lines of the segment and the word at the caret, and of the word under the pointer.
    Q_PROPERTY(TypedListModel *segmentRects READ segmentRects CONSTANT)
    Q_PROPERTY(TypedListModel *wordRects READ wordRects CONSTANT)
    Q_PROPERTY(TypedListModel *hoverRects READ hoverRects CONSTANT)
public:
    explicit SegmentEditorController(QObject *parent = nullptr);
    ~SegmentEditorController() override;

    QQuickItem *textEdit() const { return m_textEdit; }
    void setTextEdit(QQuickItem *item);
    TranscriptDocument *document() const { return m_document; }
    void setDocument(TranscriptDocument *document);
    TranscriptEditFocus *focus() const { return m_focus; }
    void setFocus(TranscriptEditFocus *focus);
    QString blockId() const { return m_blockId; }
    TranscriptSearchModel *visibleBlocks() const { return m_visibleBlocks; }
    void setVisibleBlocks(TranscriptSearchModel *blocks);
    void setBlockId(const QString &id);
    QVariantList slices() const { return m_slices; }
    void setSlices(const QVariantList &slices);
    int version() const { return m_version; }
    void setVersion(int version);
    RowList<TintLine> *segmentRects() const { return m_segmentLines; }
    RowList<TintLine> *wordRects() const { return m_wordLines; }
    RowList<TintLine> *hoverRects() const { return m_hoverLines; }

    // Return, Backspace and the arrow keys without modifiers; true when the key was used here.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // Editing of the block ended: its edited segments are saved.
    Q_INVOKABLE void commit();
    // The pointer is over this text position; -1 when it left.
    Q_INVOKABLE void hoverAt(int position);

    // Used by the focus registry.
    int textLength() const { return int(m_text.size()); }
    void placeCaret(int offset);

public Q_SLOTS:
    void refreshHighlights();

Q_SIGNALS:
    void textEditChanged();
    void documentChanged();
    void focusChanged();
    void blockIdChanged();
    void visibleBlocksChanged();
    void slicesChanged();
    void versionChanged();
    void highlightsChanged();

private:
    void attach();
    void load();
    void applyLineSpacing();
    void onContentsChange(int position, int removed, int added);
    void send(const QList<SegmentEditing::SegmentOp> &ops,
              std::optional<TranscriptFocusTarget> focusAfter);
    void takeFocusTarget();
    void registerHere();
    QList<SegmentEditing::Slice> currentSlices() const;
    QList<QRectF> rectsFor(int start, int end) const;
    int caret() const;
    // The block shown `step` rows from this one (empty for none), as the document has it now.
    QString neighbour(int step) const;

    QPointer<QQuickItem> m_textEdit;
    QPointer<QTextDocument> m_textDocument;
    QPointer<TranscriptDocument> m_document;
    QPointer<TranscriptEditFocus> m_focus;
    QPointer<TranscriptSearchModel> m_visibleBlocks;
    QString m_blockId;
    QVariantList m_slices;
    int m_version = 0;
    int m_syncedVersion = -1;
    bool m_loaded = false;
    bool m_syncing = false;
    // A split or merge has just sent the pending edits along.
    bool m_submittedFromCommand = false;
    QString m_text;
    QString m_sentText; // the text as last synced or saved
    SegmentEditing::SegmentLayout m_layout;
    std::optional<SegmentEditing::Range> m_hoverWord;
    QList<QRectF> m_segmentRects;
    QList<QRectF> m_wordRects;
    QList<QRectF> m_hoverRects;
    RowList<TintLine> *m_segmentLines;
    RowList<TintLine> *m_wordLines;
    RowList<TintLine> *m_hoverLines;
    QMetaObject::Connection m_focusTargetConnection;
    QMetaObject::Connection m_resetConnection;
};
