/*
 * Turns the pill's buttons into changes of the overlay's state or calls on the recorder and
 * assistant, and relays their signals to the view. Setting a source starts by clearing everything
 * of the previous call, the assistant included, so the assistant must be set after the source.
 * Most getters read the live objects, through guarded pointers, and fall back to an empty, zero or
 * false value when there is none. A note goes from the popup through one sending path, which
 * decides between a tick, a wait for the recorder's confirmation and a failure mark.
 */
#include "OverlayToolbarModel.h"

#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "Recorder/RecordingController.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QWindow>

using Tab = MeetingOverlayState::Tab;

OverlayToolbarModel::OverlayToolbarModel(MeetingOverlayState *state, QObject *parent)
    : QObject(parent), m_state(state)
{
    // One wait serves the latest pending note: starting the timer again for a newer note restarts
    // the full delay.
    m_unsent.setSingleShot(true);
    // Still unsent: the recorder keeps it and keeps sending it; say that it has not gone yet.
    connect(&m_unsent, &QTimer::timeout, this, [this] {
        if (!m_pendingNoteId.isEmpty())
            setMarkState(MarkState::Failed);
    });
    // The bubble's text depends on which tab is on show, so a change of tab or of expansion can
    // hide or reveal it without any change in the feed.
    connect(m_state, &MeetingOverlayState::tabChanged, this, &OverlayToolbarModel::bubbleChanged);
    connect(m_state, &MeetingOverlayState::expandedChanged, this,
            &OverlayToolbarModel::bubbleChanged);
}

OverlayToolbarModel::~OverlayToolbarModel() = default;

// A handler may be empty: its button then does nothing.
void OverlayToolbarModel::setHandlers(std::function<void()> openApp, std::function<void()> close,
                                      std::function<void()> record)
{
    m_openApp = std::move(openApp);
    m_close = std::move(close);
    m_record = std::move(record);
}

void OverlayToolbarModel::setSource(const OverlaySource &source)
{
    // Clearing comes first so no link to the previous recorder or session survives. It also leaves
    // the kind at None, which stays when no branch below matches, such as a local source without a
    // recorder.
    clear();
    if (source.isLocal() && source.recorder()) {
        m_kind = SourceKind::Local;
        m_recorder = source.recorder();
        Recorder *r = m_recorder;
        m_sourceLinks = {
            connect(r, &Recorder::elapsedChanged, this, &OverlayToolbarModel::clockChanged),
            connect(r, &Recorder::captureChanged, this, &OverlayToolbarModel::recorderChanged),
            connect(r, &Recorder::phaseChanged, this, &OverlayToolbarModel::recorderChanged),
            connect(r, &Recorder::noteSent, this,
                    [this](const QString &id) {
                        // Only the awaited note counts; confirmations of earlier notes are
                        // ignored. The empty test matters because the pending id is itself empty
                        // while nothing is awaited, and two empty ids would match. A confirmation
                        // that comes after the failure mark still turns it into the tick.
                        if (id.isEmpty() || id != m_pendingNoteId)
                            return;
                        m_pendingNoteId.clear();
                        m_unsent.stop();
                        showTick();
                    }),
        };
        // Needs the kind and recorder set above, as the lookup goes through both. A recorder of
        // another class gives null here, and then there is no mute signal to follow.
        if (RecordingController *e = engine())
            m_sourceLinks << connect(e, &RecordingController::micMutedChanged, this,
                                     &OverlayToolbarModel::recorderChanged);
    } else if (source.isRemote() && source.session()) {
        m_kind = SourceKind::Remote;
        m_session = source.session();
        m_sourceLinks = {connect(m_session, &RemoteLiveSession::elapsedChanged, this,
                                 &OverlayToolbarModel::clockChanged)};
    } else if (source.isDetected()) {
        m_kind = SourceKind::Detected;
    }
    emit sourceChanged();
    emit clockChanged();
    emit recorderChanged();
    emit markChanged();
}

void OverlayToolbarModel::setAssistant(MeetingAssistantModel *assistant)
{
    if (assistant == m_assistant)
        return;
    for (const auto &link : std::as_const(m_assistantLinks))
        disconnect(link);
    m_assistantLinks.clear();
    m_assistant = assistant;
    if (assistant) {
        m_assistantLinks = {
            connect(assistant->feed(), &AssistantFeedModel::changed, this,
                    &OverlayToolbarModel::assistantChanged),
            connect(assistant->ask(), &AssistantAskModel::changed, this,
                    &OverlayToolbarModel::assistantChanged),
            connect(assistant->feed(), &AssistantFeedModel::bubbleChanged, this,
                    &OverlayToolbarModel::bubbleChanged),
            // A card the assistant drops before the pill goes.
            connect(assistant, &QObject::destroyed, this,
                    [this] {
                        // The guarded pointer is already null when this signal arrives, so the
                        // getters the view reads again answer as without an assistant. The mark
                        // signal is among them because the mark button's tooltip depends on the
                        // assistant.
                        emit assistantChanged();
                        emit bubbleChanged();
                        emit markChanged();
                    }),
        };
    }
    emit assistantChanged();
    emit bubbleChanged();
    emit markChanged();
}

// Forgets the call but not the handlers, the overlay's state or the window's display settings,
// which outlive a change of call.
void OverlayToolbarModel::clear()
{
    for (const auto &link : std::as_const(m_sourceLinks))
        disconnect(link);
    m_sourceLinks.clear();
    setAssistant(nullptr);
    m_kind = SourceKind::None;
    m_recorder.clear();
    m_session.clear();
    // Ticks run on one-shot timers nobody keeps a handle to, so they cannot be stopped; each
    // compares the epoch it captured with this one instead. Without the step, a tick from the old
    // call could cut short one of the new call.
    ++m_tickEpoch; // the confirmations still running end nothing any more
    m_unsent.stop();
    m_pendingNoteId.clear();
    m_keptNote.clear();
    m_markPopupOpen = false;
    m_markMenuOpen = false;
    m_markSeconds = 0;
    // Goes through the setter so that a text field bound to the draft is told when it empties.
    setMarkDraft(QString());
    m_markState = MarkState::Ready;
    emit sourceChanged();
    emit markChanged();
}

Recorder *OverlayToolbarModel::recorder() const
{
    return m_kind == SourceKind::Local ? m_recorder.data() : nullptr;
}

RecordingController *OverlayToolbarModel::engine() const
{
    // Null for no recorder, for a call that is not local and for a recorder that is not a
    // RecordingController; callers treat all three as having no mute.
    return qobject_cast<RecordingController *>(recorder());
}

int OverlayToolbarModel::unreadCount() const
{
    return m_assistant ? m_assistant->feed()->unreadCount() : 0;
}

int OverlayToolbarModel::pulse() const
{
    return m_assistant ? m_assistant->feed()->pulse() : 0;
}

bool OverlayToolbarModel::askOpen() const
{
    return m_assistant && m_assistant->ask()->phase() != AssistantAskModel::Phase::Closed;
}

QString OverlayToolbarModel::bubbleText() const
{
    // While the assistant tab is on show its cards are visible there, so the bubble would only
    // repeat them.
    if (!m_assistant || isActive(Tab::Assistant))
        return {};
    return m_assistant->feed()->bubble();
}

QString OverlayToolbarModel::clockText() const
{
    if (Recorder *r = recorder())
        return Kit::formatDuration(std::max(0, r->elapsedSeconds()));
    if (m_kind == SourceKind::Remote && m_session)
        return Kit::formatDuration(std::max(0, m_session->elapsedSeconds()));
    return {};
}

bool OverlayToolbarModel::captureMic() const
{
    Recorder *r = recorder();
    return r && r->captureMic();
}

bool OverlayToolbarModel::micMuted() const
{
    RecordingController *e = engine();
    return e && e->micMuted();
}

bool OverlayToolbarModel::canStop() const
{
    const Recorder *r = recorder();
    // Starting counts too, so a recording can be stopped before it has fully begun.
    return r &&
           (r->phase() == Recorder::Phase::Starting || r->phase() == Recorder::Phase::Recording);
}

QString OverlayToolbarModel::markToolTip() const
{
    switch (m_markState) {
    case MarkState::Sending:
        return QStringLiteral("Sending the note…");
    case MarkState::Failed:
        // Failed covers two cases, told apart by the kept note: empty means the recorder has the
        // note queued, filled means it refused the note and a click sends it again.
        return m_keptNote.isEmpty()
                   ? QStringLiteral("The note is not saved yet — mivra keeps sending it")
                   : QStringLiteral("The note was not saved — click to try again");
    case MarkState::Ready:
    case MarkState::Marked:
        break;
    }
    return m_assistant ? QStringLiteral("Mark this moment — the assistant captures the quote "
                                        "(right-click to type a note)")
                       : QStringLiteral("Mark this moment — adds a timestamped note to Prep");
}

QString OverlayToolbarModel::markHeading() const
{
    return QStringLiteral("Mark moment · ") + Kit::formatDuration(m_markSeconds);
}

QString OverlayToolbarModel::markNote(int seconds, const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString time = Kit::formatDuration(std::max(0, seconds));
    return trimmed.isEmpty() ? QStringLiteral("Moment marked at ") + time
                             : time + QStringLiteral(" — ") + trimmed;
}

bool OverlayToolbarModel::isActive(Tab tab) const
{
    // A collapsed panel has no active tab, so the chip of the tab last shown opens the panel again
    // instead of closing it.
    return m_state->expanded() && m_state->tab() == tab;
}

void OverlayToolbarModel::toggleExpanded()
{
    m_state->setExpanded(!m_state->expanded());
}

void OverlayToolbarModel::selectTab(Tab tab)
{
    if (isActive(tab)) {
        m_state->setExpanded(false);
        return;
    }
    m_state->setTab(tab);
    m_state->setExpanded(true);
    if (tab == Tab::Assistant && m_assistant)
        m_assistant->feed()->markAllRead();
}

void OverlayToolbarModel::toggleAsk()
{
    if (!m_assistant)
        return;
    // An Ask left open in a collapsed panel is not dismissed: the click brings the panel back and
    // opens the Ask again.
    if (askOpen() && m_state->expanded()) {
        m_assistant->ask()->dismiss();
        return;
    }
    m_assistant->ask()->open();
    m_state->setExpanded(true);
    // Asked last, once the panel is set to expand and the Ask is open, so the handler finds both
    // in place.
    if (m_askKeys)
        m_askKeys();
}

void OverlayToolbarModel::openAssistantTab()
{
    m_state->setTab(Tab::Assistant);
    m_state->setExpanded(true);
    if (m_assistant)
        m_assistant->feed()->markAllRead();
}

void OverlayToolbarModel::openApp()
{
    if (m_openApp)
        m_openApp();
}

void OverlayToolbarModel::close()
{
    if (m_close)
        m_close();
}

void OverlayToolbarModel::record()
{
    if (m_record)
        m_record();
}

void OverlayToolbarModel::mark()
{
    Recorder *r = recorder();
    if (!r)
        return;
    // A refused note goes before a new mark, and keeps the time written in it. A failure without a
    // kept note falls through to an ordinary mark.
    if (m_markState == MarkState::Failed && !m_keptNote.isEmpty()) {
        sendNote(m_keptNote);
        return;
    }
    if (m_assistant) {
        // With an assistant the mark is a bookmark in its feed: no note is sent, so the tick shows
        // at once.
        m_assistant->feed()->bookmark(double(r->elapsedSeconds()));
        showTick();
        return;
    }
    openMarkPopup();
}

void OverlayToolbarModel::openMarkPopup()
{
    Recorder *r = recorder();
    if (!r)
        return;
    // The moment is fixed when the popup opens, not when the note is saved: opened at 90 s and
    // saved at 110 s, the note carries 90 s. Opening again takes the time anew.
    m_markSeconds = std::max(0, r->elapsedSeconds());
    m_markPopupOpen = true;
    emit markChanged();
}

void OverlayToolbarModel::openMarkMenu()
{
    if (!recorder() || m_markMenuOpen)
        return;
    m_markMenuOpen = true;
    emit markChanged();
}

void OverlayToolbarModel::closeMarkMenu()
{
    if (!m_markMenuOpen)
        return;
    m_markMenuOpen = false;
    emit markChanged();
}

void OverlayToolbarModel::addNoteFromMenu()
{
    if (!m_markMenuOpen)
        return;
    // The menu closes before the popup opens, so the two are never marked open together.
    closeMarkMenu();
    openMarkPopup();
}

void OverlayToolbarModel::closeMarkPopup()
{
    if (!m_markPopupOpen)
        return;
    m_markPopupOpen = false;
    emit markChanged();
}

void OverlayToolbarModel::setMarkDraft(const QString &text)
{
    if (text == m_markDraft)
        return;
    m_markDraft = text;
    emit markDraftChanged();
}

void OverlayToolbarModel::saveMark(const QString &text)
{
    // The popup closes below, so a second save, from a double press for instance, sends nothing.
    if (!m_markPopupOpen)
        return;
    // Built before the draft is cleared, since the text passed in may refer to the draft itself.
    const QString note = markNote(m_markSeconds, text);
    setMarkDraft(QString());
    closeMarkPopup();
    sendNote(note);
}

void OverlayToolbarModel::sendNote(const QString &note)
{
    // On a retry `note` refers to the kept note itself, so it must not be read after the kept note
    // is cleared below. No recorder gives an empty id, handled like a refusal.
    Recorder *r = recorder();
    const QString id = r ? r->addNote(note) : QString();
    if (id.isEmpty()) {
        // Nothing took it: keep it for the next click.
        m_keptNote = note;
        setMarkState(MarkState::Failed);
        return;
    }
    m_keptNote.clear();
    if (r->sessionReviewUriId().isEmpty()) {
        // Queued until the recording's meeting exists; the recorder sends it then.
        showTick();
        return;
    }
    // The id is stored before the state changes, so the confirmation and the timeout both know
    // which note they concern.
    m_pendingNoteId = id;
    m_unsent.start(m_timings.unsentAfterMs);
    setMarkState(MarkState::Sending);
}

void OverlayToolbarModel::showTick()
{
    // Every mark starts its own confirmation and none is cancelled, so the first still running
    // to end ends the tick, even one started for an earlier mark.
    QTimer::singleShot(m_timings.tickMs, this, [this, epoch = m_tickEpoch] {
        // With the 1200 ms tick, marks at 0 and 800 ms: the first timer returns the button to
        // Ready at 1200, and the second, at 2000, finds it Ready and does nothing. The state test
        // also keeps a late tick from hiding Sending or Failed.
        if (epoch == m_tickEpoch && m_markState == MarkState::Marked)
            setMarkState(MarkState::Ready);
    });
    setMarkState(MarkState::Marked);
}

void OverlayToolbarModel::setMarkState(MarkState state)
{
    if (state == m_markState)
        return;
    m_markState = state;
    emit markChanged();
}

void OverlayToolbarModel::toggleMute()
{
    // Changes nothing here: the button follows the recorder's own mute signal, linked when the
    // source was set.
    if (RecordingController *e = engine())
        e->toggleMute();
}

void OverlayToolbarModel::stop()
{
    if (Recorder *r = recorder())
        r->stop();
}

void OverlayToolbarModel::holdInput(QWindow *popup, bool hold)
{
    if (m_popupKeys)
        m_popupKeys(popup, hold);
}

void OverlayToolbarModel::moveTo(double x, double y)
{
    // Passes the wanted corner on as it is; any limits on the position are left to the handler.
    if (m_move)
        m_move(QPointF(x, y));
}
