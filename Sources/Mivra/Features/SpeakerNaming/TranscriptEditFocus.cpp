#include "Features/SpeakerNaming/TranscriptEditFocus.h"

#include "Features/SpeakerNaming/SegmentEditorController.h"

TranscriptEditFocus::TranscriptEditFocus(QObject *parent) : QObject(parent) {}

void TranscriptEditFocus::registerEditor(const QString &blockId, SegmentEditorController *editor)
{
    if (blockId.isEmpty() || !editor)
        return;
    m_editors.insert(blockId, editor);
    if (m_waiting && m_waiting->blockId == blockId) {
        const int offset = m_waiting->offset;
        m_waiting.reset();
        editor->placeCaret(offset);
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
    m_waiting = Waiting{blockId, offset};
    Q_EMIT revealRequested(blockId);
}
