#include "Features/SpeakerNaming/TranscriptEditFocus.h"

#include "Features/SpeakerNaming/SegmentEditorController.h"

#include <QTimer>

TranscriptEditFocus::TranscriptEditFocus(QObject *parent) : QObject(parent) {}

void TranscriptEditFocus::registerEditor(const QString &blockId, SegmentEditorController *editor)
{
    if (blockId.isEmpty() || !editor)
        return;
    m_editors.insert(blockId, editor);
    // A caret kept from a rebuilt list only comes back while the rebuild is fresh.
    if (m_waiting && m_waiting->kept && m_waiting->since.elapsed() > 1000)
        m_waiting.reset();
    if (m_waiting && m_waiting->blockId == blockId) {
        const int offset = m_waiting->offset;
        m_waiting.reset();
        // Once the new editor has its place in the view.
        QPointer<SegmentEditorController> built(editor);
        QTimer::singleShot(0, this, [built, offset] {
            if (built)
                built->placeCaret(offset);
        });
    }
}

void TranscriptEditFocus::unregisterEditor(const QString &blockId, SegmentEditorController *editor)
{
    const auto it = m_editors.constFind(blockId);
    if (it != m_editors.cend() && *it == editor)
        m_editors.remove(blockId);
}

std::optional<int> TranscriptEditFocus::length(const QString &blockId) const
{
    const QPointer<SegmentEditorController> editor = m_editors.value(blockId);
    if (!editor)
        return std::nullopt;
    return editor->textLength();
}

bool TranscriptEditFocus::isRegistered(const QString &blockId) const
{
    return !m_editors.value(blockId).isNull();
}

void TranscriptEditFocus::focus(const QString &blockId, int offset)
{
    if (blockId.isEmpty())
        return;
    if (const QPointer<SegmentEditorController> editor = m_editors.value(blockId)) {
        m_waiting.reset();
        editor->placeCaret(offset);
        return;
    }
    m_waiting = Waiting{blockId, offset, false, {}};
    Q_EMIT revealRequested(blockId);
}

void TranscriptEditFocus::keepCaret(const QString &blockId, int offset)
{
    if (blockId.isEmpty() || (m_waiting && !m_waiting->kept))
        return;
    m_waiting = Waiting{blockId, offset, true, {}};
    m_waiting->since.start();
    QPointer<TranscriptEditFocus> self(this);
    QTimer::singleShot(0, this, [self, blockId] {
        if (self && self->m_waiting && self->m_waiting->blockId == blockId &&
            !self->isRegistered(blockId))
            Q_EMIT self->revealRequested(blockId);
    });
}
