/*
 * Drives the recorder, uploads and dock states by hand: no audio, network or timer moves them.
 * Commands are logged in `calls` before a change is signalled, so a directly connected slot
 * already finds its command there.
 */
#include "AppStandIns.h"

void TestRecorder::start()
{
    calls << QStringLiteral("start");
    // Stays in Starting until the test calls `setPhase`.
    setPhase(Phase::Starting);
}

void TestRecorder::stop()
{
    calls << QStringLiteral("stop");
    setPhase(Phase::Stopping);
}

void TestRecorder::pause()
{
    calls << QStringLiteral("pause");
    m_paused = true;
    // Signals even when already paused, unlike `setPaused`.
    Q_EMIT pausedChanged();
}

void TestRecorder::resume()
{
    calls << QStringLiteral("resume");
    m_paused = false;
    Q_EMIT pausedChanged();
}

void TestRecorder::discard()
{
    calls << QStringLiteral("discard");
    setPhase(Phase::Idle);
}

QString TestRecorder::addNote(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !isBusy())
        return {};
    calls << QStringLiteral("addNote:") + trimmed;
    // The counter never goes back, so ids stay unique: after note-1 is confirmed, the next is
    // note-2.
    const QString id = QStringLiteral("note-%1").arg(++m_noteCount);
    pendingNotes.append({id, trimmed});
    return id;
}

void TestRecorder::confirmNote(const QString &id)
{
    for (qsizetype i = 0; i < pendingNotes.size(); ++i) {
        if (pendingNotes[i].first == id) {
            pendingNotes.removeAt(i);
            // Sent after the removal, so a slot sees only the notes still waiting; an unknown id
            // signals nothing.
            Q_EMIT noteSent(id);
            return;
        }
    }
}

void TestRecorder::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    Q_EMIT pausedChanged();
}

void TestRecorder::setTitles(const QString &title, const QString &attachedMeetingTitle)
{
    setTitle(title);
    m_attachedMeetingTitle = attachedMeetingTitle;
    Q_EMIT attachedMeetingChanged();
}

void TestRecorder::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void TestRecorder::setElapsedSeconds(int seconds)
{
    m_elapsedSeconds = seconds;
    Q_EMIT elapsedChanged();
}

void TestUploads::set(int count, const QString &retryingId)
{
    m_count = count;
    m_retryingId = retryingId;
    // One signal after both fields, so no slot sees a new count with the old id.
    Q_EMIT changed();
}

void TestAskDock::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}
