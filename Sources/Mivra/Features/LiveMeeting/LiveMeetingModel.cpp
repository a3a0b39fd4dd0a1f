/*
 * Gathers what the recorder, its live feeds and the meeting's notes report into values and row
 * lists for the live screen. Attaching a recorder wires its signals to refresh methods, which read
 * a feed again, compare the result with the last snapshot and signal the parts that differ.
 * Changes of service, session or visibility go through meetingChanged, which loads the notes once
 * the screen is shown and both services are set. Generation counters let a newer load or device
 * listing overtake one still suspended. Leaving is final: once a shown screen has left, it cannot
 * be shown again.
 */
#include "LiveMeetingModel.h"

#include "Features/LiveMeeting/LiveMeetingRules.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"
#include "Recording/MicCapture.h"
#include "UI/Kit/Logic/SummaryLogic.h"
#include "UI/Kit/Logic/TextHelpers.h"
#include "UI/NotesEditor/MeetingTab.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QList<QPair<QString, QString>>> soundServerInputs()
{
    const QList<AudioInputDevice> devices = co_await AudioInputDevices::availableAsync();
    QList<QPair<QString, QString>> out;
    for (const AudioInputDevice &device : devices)
        out.append({device.id, device.name});
    co_return out;
}

} // namespace

// The child models are parented to this object and die with it, except that leave may unparent
// m_prep to let it finish saving.
LiveMeetingModel::LiveMeetingModel(QObject *parent)
    : QObject(parent), m_prep(new PrepNotesModel(this)), m_scope(new NotesScopeModel(this)),
      m_style(new LiveStylePicker(this)), m_transcript(new TranscriptGroupsModel(this)),
      m_header(new LiveHeaderModel(this)), m_folds(new LiveInsightFolds(this)),
      m_listDevices(soundServerInputs), m_sections(new RowList<LiveSummarySectionRow>(this)),
      m_questions(new RowList<LiveQuestionRow>(this)), m_topics(new RowList<LiveTopicRow>(this)),
      m_cards(new RowList<LiveSpeakerCardRow>(this)), m_heard(new RowList<HeardSpeakerRow>(this)),
      m_deviceRows(new RowList<InputDeviceRow>(this)), m_mainTab(MeetingTab::Summary),
      m_leftFraction(LiveMeetingRules::defaultFraction)
{
    // A long summary's sections and cards are made as their column scrolls toward them.
    m_sections->setStretch(LiveMeetingRules::summarySectionsStretch);
    m_questions->setStretch(20);
    m_topics->setStretch(20);
    m_scope->setPrep(m_prep);
    m_scope->setHost(NotesScopeRules::ScopeHost::LiveScreen);
    // Each row carries its selected mark, so the signal that reports a new list or a new selected
    // input also rebuilds the rows.
    connect(this, &LiveMeetingModel::devicesChanged, this, &LiveMeetingModel::showDevices);
}

LiveMeetingModel::~LiveMeetingModel()
{
    // Covers a screen destroyed without setShown(false); after an earlier leave this returns at
    // once.
    leave();
}

Recorder *LiveMeetingModel::recorder() const
{
    return m_recorder;
}

void LiveMeetingModel::setRecorder(Recorder *recorder)
{
    // The screen shows the recording engine itself; a stand-in is not one.
    auto *engine = qobject_cast<RecordingController *>(recorder);
    // A recorder of another type casts to null, so it detaches the current one just as null does.
    if (engine == m_recorder)
        return;
    // detach works on the old recorder, so it must run before m_recorder is replaced; attach then
    // reads the new one.
    detach();
    m_recorder = engine;
    attach();
    emit recorderChanged();
}

void LiveMeetingModel::setApi(APIClient *api)
{
    if (api == m_api)
        return;
    m_api = api;
    m_prep->setApi(api);
    // The picker takes both services in one call, so the other may still be null here.
    m_style->setServices(m_api, m_auth);
    emit servicesChanged();
    // The notes wait for both services, so whichever is set last starts the load.
    meetingChanged();
}

void LiveMeetingModel::setAuth(AuthManager *auth)
{
    if (auth == m_auth)
        return;
    m_auth = auth;
    m_prep->setAuth(auth);
    m_style->setServices(m_api, m_auth);
    m_header->setAuth(auth);
    emit servicesChanged();
    meetingChanged();
}

void LiveMeetingModel::setNotesKeeper(NotesSaveKeeper *keeper)
{
    if (keeper == m_keeper)
        return;
    m_keeper = keeper;
    if (m_prep)
        m_prep->setKeeper(keeper);
    emit servicesChanged();
}

void LiveMeetingModel::setDefaults(UserDefaults *defaults)
{
    // loadNotes also reads the stored notes scope from here, so a store set after the first load
    // comes too late for that.
    m_defaults = defaults;
    m_scope->setDefaults(defaults);
    m_folds->setDefaults(defaults);
}

UserDefaults &LiveMeetingModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void LiveMeetingModel::attach()
{
    // The old source goes first, so the previous recorder's lines are not regrouped under the new
    // speaker functions.
    m_transcript->setSource(nullptr);
    m_header->setRecorder(m_recorder);
    // Without a recorder both refreshes build empty snapshots, which empties the lists and signals
    // whatever had been shown.
    if (!m_recorder) {
        refreshSummary();
        refreshSpeakers();
        meetingChanged();
        return;
    }
    RecordingController *r = m_recorder;
    RecorderLiveFeeds *feeds = r->liveFeeds();
    // The transcript model keeps the two functions below and can outlast the recorder, so they
    // hold a guarded pointer and return an empty display once it is gone.
    QPointer<RecordingController> recorder = r;
    // Named before the lines come, so a long transcript is grouped once.
    m_transcript->setSpeakerDisplays(
        [recorder](std::optional<double> at) {
            return recorder ? recorder->speakers()->speakerDisplay(
                                  recorder->speakers()->baseSpeakerName(at))
                            : LiveSpeakerDisplay{};
        },
        [recorder](const QString &code) {
            return recorder ? recorder->speakers()->speakerDisplay(
                                  recorder->speakers()->liveSpeakerName(code))
                            : LiveSpeakerDisplay{};
        });
    m_transcript->setSource(feeds->transcription());

    // The assistant is shown only in the Recording phase, so a state change has to look at it
    // again.
    auto state = [this] {
        emit recorderStateChanged();
        followAssistant();
    };
    // The senders include the clock, meter, transfer and feeds as well as the recorder, so each
    // connection is kept for detach to drop one by one. Transcript changes refresh the speakers
    // too, because the heard names and the line count come from the transcript.
    m_connections = {
        connect(r, &Recorder::phaseChanged, this, state),
        connect(r, &Recorder::pausedChanged, this, state),
        connect(r, &Recorder::captureChanged, this, state),
        connect(r, &RecordingController::micMutedChanged, this, state),
        connect(r, &RecordingController::selectedInputDeviceIDChanged, this,
                &LiveMeetingModel::devicesChanged),
        connect(r, &RecordingController::sessionChanged, this,
                [this] {
                    emit recorderStateChanged();
                    meetingChanged();
                }),
        connect(r->clock(), &RecordingClockModel::elapsedSecondsChanged, this,
                &LiveMeetingModel::clockChanged),
        connect(r->meter(), &RecordingMeterModel::levelChanged, this,
                &LiveMeetingModel::meterChanged),
        connect(r->transfer(), &RecordingTransferModel::uploadedBytesChanged, this,
                &LiveMeetingModel::transferChanged),
        connect(r->transfer(), &RecordingTransferModel::recordedBytesChanged, this,
                &LiveMeetingModel::transferChanged),
        connect(feeds->summary(), &LiveSummaryModel::contentChanged, this,
                &LiveMeetingModel::refreshSummary),
        connect(feeds->speakerStats(), &LiveSpeakerStatsModel::speakersChanged, this,
                &LiveMeetingModel::refreshSpeakers),
        connect(feeds->transcription(), &LiveTranscriptModel::segmentsChanged, this,
                &LiveMeetingModel::refreshSpeakers),
        connect(feeds->transcription(), &LiveTranscriptModel::interimsChanged, this,
                &LiveMeetingModel::refreshSpeakers),
        connect(feeds->transcription(), &LiveTranscriptModel::speakersChanged, this,
                &LiveMeetingModel::refreshSpeakers),
    };
    // A recorder set while the screen is already on show missed the meter request made in
    // setShown.
    if (m_shown)
        m_recorder->setMeterVisible(true);
    // The connections report later changes only, so the new recorder's starting state and clock
    // are announced here.
    emit recorderStateChanged();
    emit clockChanged();
    refreshSummary();
    refreshSpeakers();
    emit devicesChanged();
    meetingChanged();
}

void LiveMeetingModel::detach()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // Withdraws the meter request from the old recorder, and only if this screen had made it.
    if (m_recorder && m_shown)
        m_recorder->setMeterVisible(false);
}

void LiveMeetingModel::setShown(bool shown)
{
    // m_left makes this one way: after a shown screen has left, showing it again is ignored and a
    // new model is needed.
    if (shown == m_shown || m_left)
        return;
    if (!shown) {
        leave();
        return;
    }
    m_shown = true;
    if (m_recorder)
        m_recorder->setMeterVisible(true);
    refreshDevices();
    emit shownChanged();
    // A recorder and services set while hidden started no load; this call makes up for it.
    meetingChanged();
}

QString LiveMeetingModel::reviewUriId() const
{
    // No recorder and no meeting yet both read as an empty string, which the other methods test
    // for.
    return m_recorder ? m_recorder->reviewUriId().value_or(QString()) : QString();
}

void LiveMeetingModel::setCallAssistant(CallAssistant *assistant)
{
    if (assistant == m_callAssistant)
        return;
    // Without this the old owner's model changes would still call followAssistant.
    if (m_callAssistant)
        m_callAssistant->disconnect(this);
    m_callAssistant = assistant;
    if (assistant)
        connect(assistant, &CallAssistant::modelChanged, this, &LiveMeetingModel::followAssistant);
    emit servicesChanged();
    followAssistant();
}

MeetingAssistantModel *LiveMeetingModel::assistant() const
{
    return m_assistant;
}

void LiveMeetingModel::followAssistant()
{
    // The program runs the call's assistant; the screen shows it while it runs for the recording
    // shown.
    MeetingAssistantModel *model = m_callAssistant ? m_callAssistant->model() : nullptr;
    // An empty id rejects every model, so a recording that is not running or has no meeting yet
    // shows no assistant. While meeting A is recorded, a model that belongs to meeting B is
    // rejected as well.
    const QString id = running() ? reviewUriId() : QString();
    if (model && (id.isEmpty() || model->reviewUriId() != id))
        model = nullptr;
    if (model == m_assistant)
        return;
    m_assistant = model;
    emit assistantChanged();
}

// Called wherever the meeting id or a condition for loading may have changed. Repeated calls are
// harmless, as an unchanged id stops before the load.
void LiveMeetingModel::meetingChanged()
{
    followAssistant();
    const QString id = reviewUriId();
    // The style picker and the scope follow the id even when the notes cannot load yet.
    m_style->setReviewUriId(id);
    m_scope->setReviewUriId(id);
    // m_meeting is set when a load starts, not when it ends, so a second call with the same id
    // starts no second load, even after a failure.
    if (!m_shown || !m_prep || !m_api || !m_auth || id == m_meeting)
        return;
    // A newer meeting overtakes a load still under way.
    ++m_loadGeneration;
    m_meeting = id;
    // An empty id starts no load, yet the generation has moved on, so a load still suspended will
    // not start following.
    if (!id.isEmpty())
        loadNotes(m_loadGeneration, id);
}

// The id is taken by value, since a reference could dangle once the coroutine suspends.
QCoro::Task<> LiveMeetingModel::loadNotes(quint64 generation, QString reviewUriId)
{
    QPointer<LiveMeetingModel> self(this);
    QPointer<PrepNotesModel> prep = m_prep;
    // The stored scope applies only while the document has no loaded review; later meetings keep
    // the scope it already has. A missing or unknown stored value gives shared.
    if (!prep->loadedReviewId()) {
        const QString stored = defaults().string(u"notesScope"_s).value_or(QString());
        prep->setScope(notesScopeFromRawValue(stored).value_or(NotesScope::shared));
    }
    co_await prep->load(reviewUriId);
    // The model may have been destroyed during the wait, so self is tested before any member is
    // read. If meeting A loads as generation 1 and B then starts generation 2, A resumes, finds 1
    // != 2 and stops here.
    if (!self || !prep || generation != m_loadGeneration || !m_shown)
        co_return; // overtaken or removed: it never starts following
    // A failed load follows all the same: the editor stays off and offers another try.
    prep->startLiveUpdates(reviewUriId);
    emit notesFollowed();
}

void LiveMeetingModel::leave()
{
    if (m_left)
        return;
    // The flag is cleared before anything is signalled, so slots already see the screen as gone;
    // wasShown remembers what has to be undone.
    const bool wasShown = m_shown;
    m_shown = false;
    // Overtakes a load still suspended, which could otherwise start live updates after they are
    // stopped below.
    ++m_loadGeneration;
    followAssistant();
    if (m_recorder && wasShown)
        m_recorder->setMeterVisible(false);
    // A model that was never shown does not become m_left, so it can still be shown later.
    if (wasShown) {
        m_left = true;
        emit shownChanged();
    }
    if (!m_prep)
        return;
    m_prep->stopLiveUpdates();
    // The recorder may be gone or have no meeting id by now; m_meeting then still names the notes
    // to save.
    const QString id = reviewUriId().isEmpty() ? m_meeting : reviewUriId();
    // Notes are loaded only while shown, so a screen that never was has nothing to save.
    if (!wasShown || id.isEmpty())
        return;
    if (m_keeper) {
        // The keeper saves what is left for at most 65 s, and hands unsaved lines back to the
        // next showing of the same notes.
        m_keeper->keep(m_prep);
        return;
    }
    // No keeper: one flush, its wait bounded, on a document that outlives the screen.
    PrepNotesModel *prep = m_prep;
    // Left as a child, the document would be deleted together with this object while the flush is
    // still under way.
    prep->setParent(nullptr);
    // The lambda captures nothing on purpose: the coroutine can outlive the lambda object, and
    // with it any captures, whereas parameters are copied into the coroutine's own frame. The task
    // starts at once and runs on after the returned Task is dropped.
    [](QPointer<PrepNotesModel> notes, QString meeting) -> QCoro::Task<> {
        if (notes)
            co_await notes->flush(meeting);
        // Tested again because the document may have been destroyed during the wait. It has no
        // parent any more, so it has to be deleted here.
        if (notes)
            notes->deleteLater();
    }(prep, id);
}

bool LiveMeetingModel::running() const
{
    return m_recorder && m_recorder->phase() == Recorder::Phase::Recording;
}

bool LiveMeetingModel::saving() const
{
    return m_recorder && (m_recorder->phase() == Recorder::Phase::Stopping ||
                          m_recorder->phase() == Recorder::Phase::Uploading);
}

bool LiveMeetingModel::isPaused() const
{
    return m_recorder && m_recorder->isPaused();
}

bool LiveMeetingModel::micMuted() const
{
    return m_recorder && m_recorder->micMuted();
}

bool LiveMeetingModel::captureMic() const
{
    return m_recorder && m_recorder->captureMic();
}

QString LiveMeetingModel::clockText() const
{
    return Kit::clockText(m_recorder ? double(m_recorder->clock()->elapsedSeconds()) : 0.0);
}

double LiveMeetingModel::meterLevel() const
{
    return m_recorder ? m_recorder->meter()->level() : 0;
}

bool LiveMeetingModel::synced() const
{
    return m_recorder && LiveMeetingRules::synced(m_recorder->transfer()->uploadedBytesForViews(),
                                                  m_recorder->transfer()->recordedBytesForViews());
}

void LiveMeetingModel::refreshSummary()
{
    // Built from scratch on each call, so without a recorder or content it stays empty and the
    // comparisons below report what disappeared.
    ShownSummary next;
    const LiveSummaryModel *summary = m_recorder ? m_recorder->liveFeeds()->summary() : nullptr;
    const std::optional<LiveSummaryContent> content =
        summary ? summary->content() : std::optional<LiveSummaryContent>();
    if (content) {
        next.hasContent = LiveSummaryModel::hasContent(content);
        // What the summary body shows; the questions and topics are the insights'.
        const QVariantMap all = content->toViewMap();
        // Just these two keys are kept, so a new question or topic alone does not count as a
        // change of the body.
        for (const QString &key : {QStringLiteral("overview"), QStringLiteral("sections")})
            if (all.contains(key))
                next.content.insert(key, all.value(key));
        // The list's size is read before the row is appended, so rows are numbered 0, 1, 2 by
        // place. Missing texts become empty strings, and the topics below work the same way.
        for (const LiveSummaryQuestion &q :
             content->questions.value_or(QList<LiveSummaryQuestion>()))
            next.questions.append({int(next.questions.size()), q.question.value_or(QString()),
                                   q.askedBy.value_or(QString())});
        for (const LiveSummaryTopic &t : content->topics.value_or(QList<LiveSummaryTopic>()))
            next.topics.append({int(next.topics.size()), t.topic.value_or(QString()),
                                t.description.value_or(QString())});
    }
    const bool body =
        next.hasContent != m_shownSummary.hasContent || next.content != m_shownSummary.content;
    const bool questions = next.questions != m_shownSummary.questions;
    const bool topics = next.topics != m_shownSummary.topics;
    if (body) {
        // The box's bullets, worked out once a summary rather than by each reading view.
        const QVariantList actions = Kit::Summary::actionBullets(next.content);
        next.actions = actions.mid(0, LiveMeetingRules::summaryActionsListed);
        // With a limit of 5, for example, 8 bullets would give 5 listed and 3 unlisted.
        next.unlistedActions = int(actions.size() - next.actions.size());
    } else {
        // The bullets derive from the content alone, so an unchanged body carries them over; left
        // out, they would be lost when next replaces the snapshot.
        next.actions = m_shownSummary.actions;
        next.unlistedActions = m_shownSummary.unlistedActions;
    }
    // Replaced after the comparisons, which need the old snapshot, and before the signals, whose
    // slots read the new one through the getters.
    m_shownSummary = std::move(next);
    // A section keeps its revision while it stays as it was; a changed one gets a new one.
    const QVariantList maps = m_shownSummary.content.value(QStringLiteral("sections")).toList();
    QList<LiveSummarySectionRow> sections;
    // Places that remain keep their revision; added ones get theirs in the loop.
    m_sectionRevisions.resize(maps.size());
    for (qsizetype i = 0; i < maps.size(); ++i) {
        // Sections are compared by place. If A and B have revisions 1 and 2, then A, a changed B
        // and a new C get 1, 3 and 4. A section inserted at the front shifts the others, so they
        // count as changed too. The counter is not reset, so a place that is dropped and filled
        // again gets a fresh number.
        if (i >= m_sectionMaps.size() || m_sectionMaps.at(i) != maps.at(i))
            m_sectionRevisions[i] = ++m_sectionRevision;
        sections.append({int(i), m_sectionRevisions.at(i)});
    }
    // Set after the loop, which compares with the old list, and before setRows, since a view that
    // sees a new revision reads the section from here.
    m_sectionMaps = maps;
    m_sections->setRows(std::move(sections));
    m_questions->setRows(m_shownSummary.questions);
    m_topics->setRows(m_shownSummary.topics);
    if (body)
        emit summaryChanged();
    if (questions)
        emit questionsChanged();
    if (topics)
        emit topicsChanged();
}

QVariantMap LiveMeetingModel::summarySection(int position, int) const
{
    // A position past the end, such as 2 when the summary has shrunk to two sections, gives an
    // empty map.
    return position >= 0 && position < m_sectionMaps.size() ? m_sectionMaps.at(position).toMap()
                                                            : QVariantMap();
}

void LiveMeetingModel::refreshSpeakers()
{
    // Interim lines can trigger this often, so the result is compared part by part with the last
    // snapshot and an unchanged part sends no signal.
    ShownSpeakers next;
    QList<LiveSpeakerCardRow> cards;
    if (RecordingController *r = m_recorder) {
        const LiveSpeakerStatsModel *stats = r->liveFeeds()->speakerStats();
        next.analytics = LiveMeetingRules::hasSpeakerAnalytics(stats->speakers());
        if (next.analytics) {
            // The statistics are read each code once: a card a speaker.
            next.count = stats->count();
            for (const QVariant &card : stats->cards(LiveMeetingRules::speakerCardsListed)) {
                const QVariantMap map = card.toMap();
                cards.append({map.value(QStringLiteral("code")).toString(), map});
            }
            // unlistedSpeakers is count less listed: 12 speakers with 8 cards leave 4. Without
            // analytics listed stays 0, so the whole count is unlisted.
            next.listed = int(cards.size());
        } else {
            next.count = stats->count();
        }
        const LiveTranscriptModel *transcript = r->liveFeeds()->transcription();
        // The names heard stand in for the cards until the statistics have numbers.
        const QStringList names =
            next.analytics
                ? QStringList()
                : LiveMeetingRules::heardSpeakers(
                      transcript->segments(),
                      [r](const QString &code) { return r->speakers()->liveSpeakerName(code); },
                      [r](std::optional<double> at) { return r->speakers()->baseSpeakerName(at); });
        for (const QString &name : names) {
            const LiveSpeakerDisplay display = r->speakers()->speakerDisplay(name);
            next.heard.append({name, display.initials, QColor::fromRgba(display.rgb)});
        }
        // Interim lines count as well: 40 segments and 2 interims make 42.
        next.lines = transcript->segmentCount() + transcript->interimCount();
    }
    // Only the flag and the two numbers decide speakersChanged; new figures inside a card reach
    // the view through the rows of m_cards.
    const bool counts = next.analytics != m_shownSpeakers.analytics ||
                        next.count != m_shownSpeakers.count ||
                        next.listed != m_shownSpeakers.listed;
    const bool heard = next.heard != m_shownSpeakers.heard;
    const bool lines = next.lines != m_shownSpeakers.lines;
    m_shownSpeakers = std::move(next);
    m_cards->setRows(std::move(cards));
    m_heard->setRows(m_shownSpeakers.heard);
    if (counts)
        emit speakersChanged();
    if (heard)
        emit heardSpeakersChanged();
    if (lines)
        emit lineCountChanged();
}

void LiveMeetingModel::setMainTab(int tab)
{
    // Other values are dropped, so m_mainTab holds either Summary or Notes.
    if (tab == m_mainTab || (tab != MeetingTab::Summary && tab != MeetingTab::Notes))
        return;
    m_mainTab = tab;
    emit mainTabChanged();
}

double LiveMeetingModel::mainPaneWidth(double areaWidth) const
{
    return LiveMeetingRules::mainPaneWidth(areaWidth, m_leftFraction);
}

void LiveMeetingModel::dragDivider(double areaX, double areaWidth, double pointerX)
{
    // A fraction is kept rather than a width, so mainPaneWidth can work out the column again for
    // an area of another width.
    const double fraction = LiveMeetingRules::dragFraction(areaX, areaWidth, pointerX);
    // The loose comparison keeps rounding noise from sending a signal.
    if (qFuzzyCompare(fraction, m_leftFraction))
        return;
    m_leftFraction = fraction;
    emit leftFractionChanged();
}

void LiveMeetingModel::showDevices()
{
    const QString selected = m_recorder ? m_recorder->selectedInputDeviceID() : QString();
    QList<InputDeviceRow> rows;
    // An empty selected id means the system default, so no row is marked then, not even one whose
    // own id is empty.
    for (const auto &[id, name] : m_devices)
        rows.append({id, name, !selected.isEmpty() && id == selected});
    m_deviceRows->setRows(std::move(rows));
}

bool LiveMeetingModel::systemDefaultSelected() const
{
    // With no recorder there is no chosen input, which counts as the system default.
    return !m_recorder || m_recorder->selectedInputDeviceID().isEmpty();
}

void LiveMeetingModel::refreshDevices()
{
    // Calling an empty lister would throw, so without one the list stays as it is.
    if (m_listDevices)
        listDevices(++m_deviceGeneration);
}

QCoro::Task<> LiveMeetingModel::listDevices(quint64 generation)
{
    QPointer<LiveMeetingModel> self(this);
    const QList<QPair<QString, QString>> devices = co_await m_listDevices();
    // Two listings can be under way at once. If the first answers after the second was asked for,
    // its generation 1 no longer matches 2 and its result is dropped. As in loadNotes, self is
    // tested before any member is read.
    if (!self || generation != m_deviceGeneration)
        co_return;
    m_devices = devices;
    // Also rebuilds the rows, through the connection made in the constructor.
    emit devicesChanged();
}

void LiveMeetingModel::selectInputDevice(const QString &deviceId)
{
    // The mark in the list is not moved here; it follows when the recorder reports
    // selectedInputDeviceIDChanged.
    if (m_recorder && deviceId != m_recorder->selectedInputDeviceID())
        m_recorder->selectInputDevice(deviceId);
}

void LiveMeetingModel::toggleMute()
{
    // No mute flag is kept here: micMutedChanged from the recorder brings the new state to the
    // screen.
    if (m_recorder)
        m_recorder->toggleMute();
}

void LiveMeetingModel::togglePause()
{
    if (!m_recorder)
        return;
    // The recorder's own state at the time of the press decides the direction, so the button
    // cannot drift from it.
    if (m_recorder->isPaused())
        m_recorder->resume();
    else
        m_recorder->pause();
}

void LiveMeetingModel::stop()
{
    // Nothing of the screen is torn down here: the phase change arrives through
    // recorderStateChanged and turns saving() on, while the notes' live updates are stopped in
    // leave.
    if (m_recorder)
        m_recorder->stop();
}
