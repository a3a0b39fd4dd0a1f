#pragma once

// The live block editors of one transcript editing surface, by block id, so the caret can move
// between blocks (arrow keys at a block's edges, the place an edit asks for). A block whose
// editor is not built yet (a long transcript builds only what is on screen) is asked for with
// `revealRequested`; the caret lands there as soon as its editor registers.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class SegmentEditorController;

class TranscriptEditFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit TranscriptEditFocus(QObject *parent = nullptr);

    void registerEditor(const QString &blockId, SegmentEditorController *editor);
    // Removes the entry only when it is that very editor.
    void unregisterEditor(const QString &blockId, SegmentEditorController *editor);
    // The text length of the block's live editor, or none.
    std::optional<int> length(const QString &blockId) const;
    // Puts the caret (no selection) at `offset`, clamped to the text; -1 means the end. A block
    // without a live editor is revealed first.
    Q_INVOKABLE void focus(const QString &blockId, int offset);
    Q_INVOKABLE void focusEnd(const QString &blockId) { focus(blockId, -1); }
    Q_INVOKABLE bool isRegistered(const QString &blockId) const;
    // The editor that had the caret goes away (the list was rebuilt): the caret goes back there
    // when the block's editor is built again soon, unless another request came first.
    void keepCaret(const QString &blockId, int offset);

Q_SIGNALS:
    // The view should build the block's editor (scroll it into view).
    void revealRequested(const QString &blockId);

private:
    QHash<QString, QPointer<SegmentEditorController>> m_editors;
    struct Waiting {
        QString blockId;
        int offset = 0;
        bool kept = false; // given back by an editor that went away
        QElapsedTimer since;
    };
    std::optional<Waiting> m_waiting;
};
