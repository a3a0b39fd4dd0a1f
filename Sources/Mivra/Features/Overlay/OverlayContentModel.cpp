/*
 * Connects the overlay's tab models to one call at a time and opens, follows and closes that
 * call's two notes documents. setSource detaches the previous call before wiring the next; local
 * and remote calls both reach openDocuments, and meetingIdChanged starts loading once there is a
 * meeting id. Loading and scope switching are coroutines, so they guard their objects with
 * QPointer, and m_generation tells a resumed opening whether it is still the current one. The
 * assistant is set apart from the call and survives a change of source, but not clear().
 */
#include "OverlayContentModel.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "Features/Overlay/Tabs/OverlayNotesModel.h"
#include "Features/Overlay/Tabs/OverlayPrepModel.h"
#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "Features/Overlay/Tabs/OverlayTranscriptModel.h"
#include "Live/MeetingAssistantModel.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "Preferences/UserDefaults.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"

#include <cmath>

using namespace Qt::StringLiterals;
using Tab = MeetingOverlayState::Tab;

namespace {

const QString scopeKey = u"notesScope"_s;

} // namespace

OverlayContentModel::OverlayContentModel(MeetingOverlayState *state, APIClient *api,
                                         AuthManager *auth, QObject *parent)
    : QObject(parent), m_state(state), m_api(api), m_auth(auth),
      m_transcript(new OverlayTranscriptModel(this)), m_notes(new OverlayNotesModel(this)),
      m_prep(new OverlayPrepModel(this)), m_assistantTab(new OverlayAssistantModel(this)),
      m_ask(new OverlayAskModel(this))
{
    m_transcript->setState(state);
    if (state)
        connect(state, &MeetingOverlayState::tabChanged, this,
                &OverlayContentModel::shownTabChanged);
    connect(m_assistantTab, &OverlayAssistantModel::navigateRequested, this,
            &OverlayContentModel::navigateToTranscript);
    connect(m_ask, &OverlayAskModel::navigateRequested, this,
            &OverlayContentModel::navigateToTranscript);
    // Null selects the standard store. The call is needed even so, because it makes the connection
    // that follows scope changes.
    setDefaults(nullptr);
}

OverlayContentModel::~OverlayContentModel()
{
    // Must run here, before QObject deletes the children: the notes document is one of them and
    // would take its unsaved text with it.
    closeDocuments();
}

UserDefaults &OverlayContentModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void OverlayContentModel::setDefaults(UserDefaults *defaults)
{
    // Cuts the previous store off, so that its changes no longer switch the notes once another
    // store is in use.
    disconnect(m_defaultsConnection);
    m_defaults = defaults;
    m_prep->setDefaults(defaults);
    m_assistantTab->setDefaults(defaults);
    // Another screen (or the prep tab) choosing a scope switches the notes shown here.
    m_defaultsConnection = connect(&this->defaults(), &UserDefaults::changed, this,
                                   &OverlayContentModel::storedChanged);
}

OverlayContentModel::SourceKind OverlayContentModel::sourceKind() const
{
    if (!m_source)
        return SourceKind::None;
    if (m_source->isLocal())
        return SourceKind::Local;
    return m_source->isRemote() ? SourceKind::Remote : SourceKind::Detected;
}

Tab OverlayContentModel::shownTab() const
{
    const Tab tab = m_state ? m_state->tab() : Tab::Transcript;
    // Only the drawn tab falls back; the selection in the state stays, so the assistant tab
    // appears as soon as setAssistant brings a model.
    return tab == Tab::Assistant && !m_assistant ? Tab::MeetingNotes : tab;
}

QString OverlayContentModel::placeholderTitle() const
{
    // Asks for the selected tab rather than shownTab(), so a detected call with the assistant tab
    // selected gets that tab's own card and not the prep tab's.
    return OverlayTabRules::detectedCard(m_state ? m_state->tab() : Tab::Transcript).title;
}

QString OverlayContentModel::placeholderMessage() const
{
    return OverlayTabRules::detectedCard(m_state ? m_state->tab() : Tab::Transcript).message;
}

QString OverlayContentModel::reviewUriId() const
{
    if (!m_source)
        return {};
    if (m_source->isLocal())
        return m_recorder ? m_recorder->reviewUriId().value_or(QString()) : QString();
    if (RemoteLiveSession *session = m_source->session())
        return session->review().uriId;
    return {};
}

void OverlayContentModel::setSource(const OverlaySource &source)
{
    // The same call given again keeps its documents, connections and transcript search as they
    // are.
    if (m_source && m_source->key() == source.key())
        return;
    // The assistant stays: the controller may hand it over before or after the call.
    detachSource();
    // Set after the detach, which resets it, and before the wiring, because openDocuments reaches
    // reviewUriId, which reads it.
    m_source = source;
    if (source.isLocal()) {
        // The tabs read the recording engine's own feeds; a stand-in recorder has none.
        attachLocal(qobject_cast<RecordingController *>(source.recorder()));
    } else if (RemoteLiveSession *session = source.session()) {
        m_transcript->setBotStatus(session->status());
        QPointer<RemoteLiveSession> watched = session;
        // The notetaker's lines are drawn with the names and colours the service gave the call.
        auto display = [watched](std::optional<QString> code) {
            TranscriptSegment line;
            line.speaker = std::move(code);
            return watched ? watched->speakerDisplay(line) : LiveSpeakerDisplay{};
        };
        m_transcript->setSpeakerDisplays(
            [display](std::optional<double>) { return display(std::nullopt); },
            [display](const QString &code) { return display(code); });
        m_transcript->setSource(session->transcription());
        m_notes->setSource(session->liveSummary());
        m_sourceConnections.append(
            connect(session, &RemoteLiveSession::statusChanged, this, [this, watched] {
                if (watched)
                    m_transcript->setBotStatus(watched->status());
            }));
        // Nothing reports a later id for a remote session, so its meeting id is read once, in
        // here.
        openDocuments();
    }
    // Signalled last, so that listeners find the tabs already wired to the new call.
    emit sourceChanged();
    emit shownTabChanged();
}

void OverlayContentModel::attachLocal(RecordingController *recorder)
{
    m_recorder = recorder;
    m_transcript->setBotStatus(std::nullopt);
    // Without a recording engine the tabs stay as detachSource left them, with no feeds and no
    // documents.
    if (!recorder)
        return;
    RecorderLiveFeeds *feeds = recorder->liveFeeds();
    QPointer<RecordingController> named = recorder;
    // A line's trimmed speaker label names it; without one, whoever the recorder heard then.
    // Named before the lines come, so a long transcript is grouped once.
    m_transcript->setSpeakerDisplays(
        [named](std::optional<double> at) {
            return named ? named->speakers()->speakerDisplay(named->speakers()->baseSpeakerName(at))
                         : LiveSpeakerDisplay{};
        },
        [named](const QString &code) {
            return named
                       ? named->speakers()->speakerDisplay(named->speakers()->liveSpeakerName(code))
                       : LiveSpeakerDisplay{};
        });
    m_transcript->setSource(feeds->transcription());
    m_notes->setSource(feeds->summary());
    // A recording can start before its meeting has an id. This signal looks again, and the
    // documents made below are loaded when the id appears.
    m_sourceConnections.append(connect(recorder, &RecordingController::sessionChanged, this,
                                       &OverlayContentModel::meetingIdChanged));
    openDocuments();
}

void OverlayContentModel::openDocuments()
{
    auto make = [this] {
        auto *document = new PrepNotesModel(this);
        document->setApi(m_api);
        document->setAuth(m_auth);
        document->setKeeper(m_keeper);
        return document;
    };
    m_notesDocument = make();
    m_personalDocument = make();
    m_prep->setDocuments(m_notesDocument, m_personalDocument);
    // Loads at once when the id is already known. An empty id equals the empty m_openedFor, so
    // nothing starts yet.
    meetingIdChanged();
}

void OverlayContentModel::meetingIdChanged()
{
    const QString id = reviewUriId();
    m_prep->setReviewUriId(id);
    // Repeated signals for the same meeting stop here, so its documents are not loaded twice.
    if (id == m_openedFor || !m_notesDocument || !m_personalDocument)
        return;
    // A newer meeting overtakes an opening still under way.
    ++m_generation;
    m_openedFor = id;
    // When the id changes to empty, the generation has still moved on, which ends an opening under
    // way without starting another.
    if (!id.isEmpty())
        openNotes(m_generation, id);
}

// The id is taken by value because the coroutine's frame outlives the caller's variable.
QCoro::Task<> OverlayContentModel::openNotes(quint64 generation, QString reviewUriId)
{
    QPointer<OverlayContentModel> self(this);
    QPointer<PrepNotesModel> notes = m_notesDocument;
    QPointer<PrepNotesModel> personal = m_personalDocument;
    // The notes first, in the stored scope (only before their first load), then the personal
    // notes; a failed load is followed all the same.
    if (!notes->loadedReviewId())
        notes->setScope(notesScopeFromRawValue(defaults().string(scopeKey).value_or(QString()))
                            .value_or(NotesScope::shared));
    co_await notes->load(reviewUriId);
    // Anything may have been deleted or replaced during the wait. self is tested before
    // m_generation, which is a member of the object it guards.
    if (!self || !notes || !personal || generation != m_generation)
        co_return;
    notes->startLiveUpdates(reviewUriId);
    if (!personal->loadedReviewId())
        personal->setScope(NotesScope::personal);
    co_await personal->load(reviewUriId);
    if (!self || !personal || generation != m_generation)
        co_return;
    personal->startLiveUpdates(reviewUriId);
    emit notesOpened();
}

void OverlayContentModel::storedChanged(const QString &key)
{
    if (key != scopeKey || !m_notesDocument)
        return;
    const std::optional<NotesScope> scope =
        OverlayTabRules::storedScope(defaults().string(scopeKey).value_or(QString()));
    const QString id = reviewUriId();
    // Without an id there is nothing to reload; openNotes reads the stored scope itself before the
    // first load.
    if (!scope || id.isEmpty())
        return;
    switchScope(*scope, id);
}

QCoro::Task<> OverlayContentModel::switchScope(NotesScope scope, QString reviewUriId)
{
    QPointer<OverlayContentModel> self(this);
    QPointer<PrepNotesModel> notes = m_notesDocument;
    // The document is used untested here because storedChanged has just checked it; after the wait
    // it must be tested again.
    const bool switched = co_await notes->switchScope(scope, reviewUriId);
    if (switched || !self || !notes)
        co_return;
    // The unsaved text kept the document where it was: the stored choice says so again.
    defaults().setValue(scopeKey, rawValue(notes->scope()));
}

void OverlayContentModel::closeDocuments()
{
    // Makes an openNotes still waiting give up when it resumes, so it cannot restart live updates
    // on a closed document.
    ++m_generation;
    // Copied before the member is cleared, since the flush below needs the meeting it belongs to.
    const QString id = m_openedFor;
    m_openedFor.clear();
    QPointer<PrepNotesModel> notes = m_notesDocument;
    QPointer<PrepNotesModel> personal = m_personalDocument;
    m_notesDocument.clear();
    m_personalDocument.clear();
    // The prep tab lets go of the documents before they are deleted or handed on.
    if (m_prep->notes())
        m_prep->setDocuments(nullptr, nullptr);
    if (personal) {
        personal->stopLiveUpdates();
        personal->deleteLater();
    }
    if (!notes)
        return;
    notes->stopLiveUpdates();
    // No meeting was ever opened in this document, so there is nothing to save.
    if (id.isEmpty()) {
        notes->deleteLater();
        return;
    }
    if (m_keeper) {
        // The keeper saves what is left for a bounded time and hands unsaved lines back to the
        // next showing of the same notes.
        notes->setParent(nullptr);
        m_keeper->keep(notes);
        return;
    }
    // No keeper: one flush on a document that outlives the overlay; its wait is bounded.
    notes->setParent(nullptr);
    // The document and id are passed as parameters, not captured: parameters are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda at its first wait.
    [](QPointer<PrepNotesModel> document, QString meeting) -> QCoro::Task<> {
        if (document)
            co_await document->flush(meeting);
        // Tested again because the document may have been deleted during the flush.
        if (document)
            document->deleteLater();
    }(notes, id);
}

void OverlayContentModel::setAssistant(MeetingAssistantModel *assistant)
{
    if (assistant == m_assistant)
        return;
    m_assistant = assistant;
    m_assistantTab->setAssistant(assistant);
    m_ask->setAssistant(assistant);
    emit assistantChanged();
    // Gaining or losing the assistant can move the drawn tab between assistant and prep without
    // any change in the state.
    emit shownTabChanged();
}

void OverlayContentModel::clear()
{
    // Read before detachSource resets the source, so that clearing an empty overlay signals no
    // source change.
    const bool had = m_source.has_value();
    detachSource();
    setAssistant(nullptr);
    if (had)
        emit sourceChanged();
}

// Emits no signal of its own; setSource and clear() do that once they are done.
void OverlayContentModel::detachSource()
{
    // Cut first, so that the old call cannot call back into a half-detached model.
    for (const QMetaObject::Connection &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    closeDocuments();
    m_transcript->setSource(nullptr);
    m_transcript->setSpeakerDisplays({}, {}); // the next call names its own speakers
    m_transcript->setBotStatus(std::nullopt);
    m_transcript->clearQuery();
    m_notes->setSource(nullptr);
    m_recorder.clear();
    m_prep->setReviewUriId(QString());
    m_source.reset();
}

void OverlayContentModel::navigateToTranscript(double seconds)
{
    if (!std::isfinite(seconds) || !m_state)
        return;
    m_state->showInTranscript(seconds);
}

void OverlayContentModel::setPanelOpacity(double opacity)
{
    // Clamped here because the state stores an assigned opacity as given and limits it only on
    // loading.
    if (m_state)
        m_state->setOpacity(OverlayTabRules::clampedOpacity(opacity));
}

void OverlayContentModel::dragResize(double dx, double dy)
{
    if (!m_state)
        return;
    // From what the user sees: a panel the screen cuts short follows the pointer at once.
    if (!m_dragStart)
        m_dragStart = m_shownSize.value_or(m_state->contentSize());
    // The movement is the total since the drag began, so it is applied to the fixed start: 10 and
    // then 25 mean 25 from the start, not 35. Without endResize the next drag would begin from the
    // old size.
    m_state->setContentSize(OverlayTabRules::resizedSize(*m_dragStart, QPointF(dx, dy)));
}
