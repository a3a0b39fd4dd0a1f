/*
 * Derives a key for the call under way from the recorder and the watched session, and swaps the
 * assistant model when that key changes. The setters, the recorder's phase and session changes and
 * the destruction of either source lead to update(), which keeps the running model while the key
 * stays the same. A changed attendee list goes straight to the running model instead, without a
 * restart.
 */
#include "CallAssistantHost.h"

#include "Contracts/Recorder.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "Preferences/UserDefaults.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"

using namespace Qt::StringLiterals;

CallAssistantHost::CallAssistantHost(APIClient *api, AuthManager *auth, UserDefaults *defaults,
                                     QObject *parent)
    : CallAssistant(parent), m_api(api), m_auth(auth), m_defaults(defaults)
{
}

CallAssistantHost::~CallAssistantHost()
{
    // Cut before the model stops, so no recorder signal can reach update() and start another model
    // during destruction.
    for (const QMetaObject::Connection &link : std::as_const(m_recorderLinks))
        disconnect(link);
    stopModel();
}

MeetingAssistantModel *CallAssistantHost::model() const
{
    return m_model;
}

void CallAssistantHost::setRecorder(Recorder *recorder)
{
    if (recorder == m_recorder)
        return;
    for (const QMetaObject::Connection &link : std::as_const(m_recorderLinks))
        disconnect(link);
    m_recorderLinks.clear();
    m_recorder = recorder;
    if (recorder) {
        m_recorderLinks << connect(recorder, &Recorder::phaseChanged, this,
                                   &CallAssistantHost::update);
        // The recorder may learn who is expected after the recording started (its calendar
        // lookup answers later, or someone names them): the assistant follows.
        m_recorderLinks << connect(recorder, &Recorder::expectedAttendeesChanged, this, [this] {
            // A remote model takes its attendees from the watched review, so the recorder's list
            // must not replace them.
            if (m_model && m_recorder && m_key.startsWith(u"local-"))
                m_model->setAttendees(m_recorder->expectedAttendees());
        });
        // Queued so that update() runs from the event loop once the recorder is gone, not in the
        // middle of its destructor.
        m_recorderLinks << connect(recorder, &QObject::destroyed, this, &CallAssistantHost::update,
                                   Qt::QueuedConnection);
        if (auto *engine = qobject_cast<RecordingController *>(recorder))
            m_recorderLinks << connect(engine, &RecordingController::sessionChanged, this,
                                       &CallAssistantHost::update);
    }
    update();
}

void CallAssistantHost::setRemoteSession(RemoteLiveSession *session)
{
    if (session == m_session)
        return;
    if (m_session)
        m_session->disconnect(this);
    m_session = session;
    if (session)
        connect(session, &QObject::destroyed, this, &CallAssistantHost::update,
                Qt::QueuedConnection);
    update();
}

void CallAssistantHost::update()
{
    // This machine's recording comes first: the automation drops a watched call when one starts.
    QString meeting, key;
    Recorder *recorder = m_recorder;
    RemoteLiveSession *session = m_session;
    // A recording whose meeting has no id yet leaves the key empty. The watched session is not
    // tried in its place, because the else belongs to the phase test.
    if (recorder && recorder->phase() == Recorder::Phase::Recording) {
        meeting = recorder->sessionReviewUriId();
        if (!meeting.isEmpty())
            key = u"local-"_s + meeting;
    } else if (session && !session->review().uriId.isEmpty()) {
        meeting = session->review().uriId;
        key = u"remote-"_s + meeting;
    }
    // A key without a model, for instance because the client was missing at the last call, is
    // tried again. Watching meeting 42 and then recording it changes "remote-42" to "local-42", so
    // the model is replaced even though the meeting is the same.
    if (key == m_key && (key.isEmpty() || m_model))
        return;
    stopModel();
    // Set after stopModel(), which clears the key.
    m_key = key;
    if (!key.isEmpty() && m_api && m_auth) {
        auto *model = new MeetingAssistantModel(this);
        model->setDefaults(m_defaults);
        if (m_setup)
            m_setup(model);
        if (key.startsWith(u"local-")) {
            // Only a RecordingController brings live feeds, speaker names and the microphone; with
            // another recorder the model starts with null feeds.
            auto *engine = qobject_cast<RecordingController *>(recorder);
            LiveTranscriptModel *transcription =
                engine ? engine->liveFeeds()->transcription() : nullptr;
            LiveSummaryModel *summary = engine ? engine->liveFeeds()->summary() : nullptr;
            if (engine) {
                // The callbacks live in the model and may be called after the recorder is gone, so
                // they hold a guarded pointer and fall back to the bare code or to no name.
                QPointer<RecordingController> named = engine;
                model->setSpeakerNames([named](const QString &code) {
                    return named ? named->speakers()->liveSpeakerName(code) : code;
                });
                // Lines without a speaker code: who the recorder saw speaking then (not its
                // bare fallback).
                model->setSpeakerAt([named](std::optional<double> at) -> std::optional<QString> {
                    if (!named)
                        return std::nullopt;
                    const QString name = named->speakers()->baseSpeakerName(at);
                    return name == u"Speaker"_s ? std::nullopt : std::optional<QString>(name);
                });
            }
            model->start(m_api, m_auth, meeting, recorder->callUrl(), recorder->expectedAttendees(),
                         transcription, summary);
            // Spoken questions: the recorder's microphone, heard by the program's recogniser.
            if (engine)
                model->ask()->attachVoice(engine->micSampleFanout());
        } else {
            // The meeting's invitees: the people a question may tag, and the brain's attendees.
            model->start(m_api, m_auth, meeting, session->callUrl(),
                         session->review().attendees.value_or(QStringList()),
                         session->transcription(), session->liveSummary());
            // Nothing records here: the user's own microphone brings spoken questions.
            model->ask()->attachVoiceFromOwnMicrophone();
        }
        // Published only after start(), so a listener to modelChanged that reads model() gets one
        // that is already running.
        m_model = model;
    }
    Q_EMIT modelChanged();
}

void CallAssistantHost::stopModel()
{
    // The members are cleared before stop(), so anything the stop sets off already finds model()
    // null.
    MeetingAssistantModel *model = m_model;
    m_model.clear();
    m_key.clear();
    if (!model)
        return;
    model->stop();
    // Deleted later, because a caller further up the stack may still be inside one of the model's
    // functions.
    model->deleteLater();
}
