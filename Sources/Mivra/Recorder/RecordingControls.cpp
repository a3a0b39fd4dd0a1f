// What the user does while a recording runs: pause and resume, mute, another microphone, notes.

#include "API/APIClient.h"
#include "Recorder/RecordingController.h"
#include "Recording/MicCapture.h"
#include "Recording/SystemMicMute.h"

#include <QTimer>
#include <QUuid>

void RecordingController::pause()
{
    if (m_phase != Phase::Recording || m_isPaused)
        return;
    m_pausedAt = QDateTime::currentDateTimeUtc();
    setPaused(true);
    updateMeterTimer();
}

void RecordingController::resume()
{
    if (m_phase != Phase::Recording || !m_isPaused || !m_pausedAt)
        return;
    m_pausedAccumulated += double(m_pausedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000;
    m_pausedAt.reset();
    setPaused(false);
    updateMeterTimer();
}

void RecordingController::toggleMute()
{
    if (!captureMic())
        return;
    setMicMuted(!m_micMuted);
    m_micMuteFlag->store(m_micMuted);
    if (m_micMuted)
        SystemMicMute::mute();
    else
        SystemMicMute::unmute();
}

void RecordingController::selectInputDevice(const QString &deviceId)
{
    if (deviceId == m_selectedInputDeviceID)
        return;
    m_selectedInputDeviceID = deviceId;
    Q_EMIT selectedInputDeviceIDChanged();
    if (m_phase != Phase::Recording || !captureMic())
        return;
    // The old device stops before the new one starts: one microphone capture at a time.
    ++m_micStarts;
    if (std::shared_ptr<MicCapture> mic = std::exchange(m_micCapture, nullptr))
        mic->stop();
    m_micRing->removeAll();
    // A device that cannot start leaves the recording without microphone until it ends.
    startMicCapture(m_generation);
}

// ---- Notes

QString RecordingController::addNote(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // While the meeting is still being created the note waits for its id.
    if ((!m_teamId || !m_reviewUriId) && m_phase != Phase::Starting)
        return {};
    QString html = trimmed;
    html.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    Note note;
    note.generation = m_generation;
    note.teamId = m_teamId;
    note.reviewUriId = m_reviewUriId;
    note.patch.op = QStringLiteral("insert");
    note.patch.blockId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    note.patch.type = QStringLiteral("p");
    note.patch.html = html;
    note.patch.sortOrder = double(QDateTime::currentMSecsSinceEpoch());
    const quint64 id = m_nextNoteId++;
    m_notes.insert(id, note);
    Q_EMIT unsentNoteCountChanged();
    sendNote(id);
    return note.patch.blockId;
}

void RecordingController::releaseWaitingNotes()
{
    for (auto it = m_notes.begin(); it != m_notes.end(); ++it) {
        if (it->generation == m_generation && !it->reviewUriId) {
            it->teamId = m_teamId;
            it->reviewUriId = m_reviewUriId;
        }
    }
    for (auto it = m_notes.keyBegin(); it != m_notes.keyEnd(); ++it)
        sendNote(*it);
}

void RecordingController::dropSessionNotes(quint64 generation, bool all)
{
    const qsizetype before = m_notes.size();
    for (auto it = m_notes.begin(); it != m_notes.end();) {
        if (it->generation == generation && (all || !it->reviewUriId))
            it = m_notes.erase(it);
        else
            ++it;
    }
    if (m_notes.size() != before)
        Q_EMIT unsentNoteCountChanged();
}

void RecordingController::sendNote(quint64 id)
{
    auto it = m_notes.find(id);
    if (it == m_notes.end() || it->inFlight || !it->teamId || !it->reviewUriId || !m_api)
        return;
    it->inFlight = true;
    sendNoteTask(id);
}

QCoro::Task<> RecordingController::sendNoteTask(quint64 id)
{
    QPointer<RecordingController> self(this);
    QPointer<APIClient> api = m_api;
    const Note note = m_notes.value(id);
    const QList<NotePatch> patches{note.patch};
    bool sent = false;
    try {
        // The block id stays the same on every try, so a retry of a note that did arrive only
        // writes the same block again.
        co_await api->patchNotes(*note.teamId, *note.reviewUriId, patches);
        sent = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    auto it = self->m_notes.find(id);
    if (it == self->m_notes.end())
        co_return; // dropped meanwhile with its session
    if (sent) {
        self->m_notes.erase(it);
        Q_EMIT self->unsentNoteCountChanged();
        Q_EMIT self->noteSent(note.patch.blockId);
        co_return;
    }
    it->inFlight = false;
    if (!self->m_noteTimer->isActive())
        self->m_noteTimer->start(self->m_timings.noteRetryMs);
}
