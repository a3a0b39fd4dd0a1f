/*
 * Guards a title draft from opening to saving: while a save is in flight, start, cancel and a
 * second save do nothing until finishSave lowers the flag.
 */
#include "MeetingTitleEditor.h"

#include "MeetingPageRules.h"

MeetingTitleEditor::MeetingTitleEditor(TitleSource shownTitle, QObject *parent)
    : QObject(parent), m_shownTitle(std::move(shownTitle))
{
}

void MeetingTitleEditor::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

bool MeetingTitleEditor::canSave() const
{
    return !m_saving && MeetingPageRules::titleDraftSavable(m_draft);
}

void MeetingTitleEditor::start()
{
    // The text being saved stays: a refused save keeps it to be sent again.
    if (m_saving)
        return;
    m_draft = m_shownTitle ? m_shownTitle() : QString();
    m_editing = true;
    Q_EMIT changed();
}

void MeetingTitleEditor::cancel()
{
    if (m_saving)
        return;
    m_draft = m_shownTitle ? m_shownTitle() : QString();
    m_editing = false;
    Q_EMIT changed();
}

void MeetingTitleEditor::save()
{
    const QString title = m_draft.trimmed();
    if (title.isEmpty() || m_saving)
        return;
    // Raised before saveRequested goes out, so a handler that calls finishSave straight away ends
    // the save; raised afterwards, the flag would stay on.
    m_saving = true;
    Q_EMIT changed();
    Q_EMIT saveRequested(title);
}

void MeetingTitleEditor::finishSave(bool saved)
{
    m_saving = false;
    if (saved)
        m_editing = false;
    Q_EMIT changed();
}
