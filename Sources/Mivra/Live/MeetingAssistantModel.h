#pragma once

// The in-call assistant of one call. The owner (the program's `CallAssistantHost`) makes one
// model per call, `start`s it with the call's live transcript and live summary, attaches the
// microphone (`ask()->attachVoice`) and `stop`s it before dropping it. Main thread only; the clock
// can be set.
//
// A session first picks its brain, then prepares: it loads the meeting's shared and personal
// notes, reads back its own status section from the personal notes (type and seat, covered
// lines, open cards, promises, the service's cursor), takes the default type and seat from the
// meeting, builds the background and the start-up briefing, and saves its status section. Then a
// step every 2 s hears the transcript for spoken questions and runs the checks. Without an active
// workspace and without the computer's own model there is no brain and nothing runs; a
// preparation that fails (no meeting details, the status section not saved into personal notes
// that loaded) ends the session before its first step.
//
// The parts own their state and are reached as sub-models: `tuning` (type, seat, goal, kinds,
// reach), `feed` (the cards, lines and bubble), `notes` (the meeting's notes and the status
// section), `briefing` (background and start-up briefing), `checks` (the brain and its steps) and
// `ask` (questions, answers, voice). They share what the session knows of the call (`call()`).

#include "Live/AssistantAskModel.h"
#include "Live/AssistantBriefingModel.h"
#include "Live/AssistantCall.h"
#include "Live/AssistantChecks.h"
#include "Live/AssistantFeedModel.h"
#include "Live/AssistantStatusNotes.h"
#include "Live/AssistantTuning.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <functional>

class MeetingAssistantModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(Preparation preparation READ preparation NOTIFY preparedChanged)
    Q_PROPERTY(AssistantTuning *tuning READ tuning CONSTANT)
    Q_PROPERTY(AssistantFeedModel *feed READ feed CONSTANT)
    Q_PROPERTY(AssistantStatusNotes *notes READ notes CONSTANT)
    Q_PROPERTY(AssistantBriefingModel *briefing READ briefing CONSTANT)
    Q_PROPERTY(AssistantChecks *checks READ checks CONSTANT)
    Q_PROPERTY(AssistantAskModel *ask READ ask CONSTANT)
public:
    // Where the session's preparation (and with it the start-up briefing) stands.
    enum class Preparation { NotStarted, Preparing, Ready, Failed };
    Q_ENUM(Preparation)
    using Timings = AssistantTimings;

    explicit MeetingAssistantModel(QObject *parent = nullptr);
    ~MeetingAssistantModel() override;

    void setTimings(const Timings &timings) { m_call.timings = timings; }
    // Where the brain preference, context level, kind choices and the own model's address are
    // read (the standard user defaults unless set).
    void setDefaults(UserDefaults *defaults) { m_call.defaults = defaults; }
    void setNow(std::function<QDateTime()> now) { m_call.now = std::move(now); }
    // How a line's speaker code reads as a name (by default the live transcript's name for it,
    // else the code itself).
    void setSpeakerNames(std::function<QString(const QString &)> names)
    {
        m_call.speakerName = std::move(names);
    }
    // Who spoke at a moment of the recording, for lines without a speaker code (the recorder's
    // speaker detection); none by default.
    void setSpeakerAt(std::function<std::optional<QString>(std::optional<double>)> speakerAt)
    {
        m_call.speakerAt = std::move(speakerAt);
    }

    void start(APIClient *api, AuthManager *auth, const QString &reviewUriId,
               const QString &callUrl, const QStringList &attendeeNames,
               LiveTranscriptModel *transcription, LiveSummaryModel *liveSummary);
    void stop();
    // The people expected changed while the session runs (the recorder found the call's calendar
    // event after it started): the brain, the people a question may tag and the recogniser's
    // hints follow.
    void setAttendees(const QStringList &names);
    bool running() const { return m_loop.isActive(); }
    // The session's preparation ended (`ok`: the steps run).
    bool isPrepared() const { return m_prepared; }
    Preparation preparation() const { return m_preparation; }
    // The meeting of the session started last.
    const QString &reviewUriId() const { return m_call.reviewUriId; }
    const AssistantCall &call() const { return m_call; }

    AssistantTuning *tuning() const { return m_tuning; }
    AssistantFeedModel *feed() const { return m_feed; }
    AssistantStatusNotes *notes() const { return m_notes; }
    AssistantBriefingModel *briefing() const { return m_briefing; }
    AssistantChecks *checks() const { return m_checks; }
    AssistantAskModel *ask() const { return m_ask; }

Q_SIGNALS:
    void runningChanged();
    // The preparation ended; `ok` when the steps run.
    void preparedChanged();
    void prepared(bool ok);

private:
    // The session: the brain's availability, then the preparation, then the steps.
    QCoro::Task<> runSession(quint64 session);
    QCoro::Task<bool> prepareSessionContext(quint64 session);
    void setPreparation(Preparation preparation);

    AssistantCall m_call;
    AssistantTuning *m_tuning;
    AssistantFeedModel *m_feed;
    AssistantStatusNotes *m_notes;
    AssistantBriefingModel *m_briefing;
    AssistantChecks *m_checks;
    AssistantAskModel *m_ask;
    QTimer m_loop;
    bool m_prepared = false;
    Preparation m_preparation = Preparation::NotStarted;
};
