/*
 * Plays a scripted call for a review, taking it from joining through in_call, recorded,
 * transcribing and analyzing to ready. Dispatching creates a call record with a timer and the
 * status the review should have; each step updates the server's state and schedules the next one
 * on that timer. Before a step runs, the review's status is compared with the expected one, so a
 * review that was removed or changed elsewhere ends the run. Lines gather in a live transcript
 * during the call, which later becomes the stored transcript.
 */
#include "Notetaker.h"

#include "MeetingSummary.h"
#include "Pipeline.h"
#include "RouteHelpers.h"
#include "Server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimer>

namespace LocalService {

namespace {

const QString kLiveTranscripts = QStringLiteral("liveTranscripts");
constexpr qint64 kLineCallMs = 4000; // call time each scripted line stands for

// The keys must match the speaker ids used in script(), since ready() looks the names up by them.
QJsonObject speakers()
{
    return QJsonObject{
        {str("S1"), QJsonObject{{str("name"), str("Ana")}, {str("color"), str("#7C3AED")}}},
        {str("S2"), QJsonObject{{str("name"), str("Ben")}, {str("color"), str("#059669")}}}};
}

// Derived from the review alone, so left() can find the capture that joined() created.
QString captureId(const QString &uriId)
{
    return str("cap_bot_") + uriId;
}

} // namespace

// The server is also the Qt parent, so the notetaker is deleted with it if it still exists then.
Notetaker::Notetaker(Server &server) : QObject(&server), m_server(server) {}

Notetaker::~Notetaker()
{
    shutdown();
}

// Built once and returned by reference. Its length sets the length of the call and the recorded
// duration.
const QList<std::pair<QString, QString>> &Notetaker::script()
{
    static const QList<std::pair<QString, QString>> lines{
        {str("S1"), str("Thanks for joining, let's start with the launch checklist.")},
        {str("S2"), str("The release notes are drafted and waiting for review.")},
        {str("S1"), str("Great, can you send them to the team by Thursday?")},
        {str("S2"), str("Yes, I will send them by Thursday.")},
        {str("S1"), str("We still need a decision on the pricing page.")},
        {str("S2"), str("Let's keep the current prices for the first month.")},
        {str("S1"), str("Agreed. I will update the pricing page today.")},
        {str("S2"), str("Then we meet again next week to review the numbers.")},
    };
    return lines;
}

// Does nothing if a call for this review is already running. It does not set the status itself:
// the review must stand at "joining" when the first step comes due, or the run ends there.
void Notetaker::dispatch(const QString &reviewUriId)
{
    if (m_calls.contains(reviewUriId))
        return;
    auto *call = new Call;
    call->expectedStatus = str("joining");
    call->timer = std::make_unique<QTimer>();
    call->timer->setSingleShot(true);
    m_calls.insert(reviewUriId, call);
    if (std::optional<QJsonObject> review =
            find(m_server, str("reviews"), str("uriId"), reviewUriId)) {
        // This flag is how resumeUnfinished() recognises the reviews it has to take up again.
        review->insert(str("notetaker"), true);
        put(m_server, str("reviews"), *review);
    }
    after(reviewUriId, m_options.stepMs, &Notetaker::joined);
}

// Starts interrupted calls over from the beginning instead of continuing them. Only reviews
// flagged by dispatch() and still joining or in the call qualify; later statuses are left as they
// are.
void Notetaker::resumeUnfinished()
{
    for (const QJsonValue &value : list(m_server, str("reviews"))) {
        const QJsonObject review = value.toObject();
        const QString status = review.value(str("status")).toString();
        if (!review.value(str("notetaker")).toBool() ||
            (status != str("joining") && status != str("in_call")))
            continue;
        const QString uriId = review.value(str("uriId")).toString();
        // Must come before dispatch(), whose first step expects "joining". A review found at
        // "in_call" would otherwise end at the first check.
        setStatus(uriId, str("joining"));
        setEntry(m_server, kLiveTranscripts, uriId, QJsonValue());
        dispatch(uriId);
    }
}

void Notetaker::shutdown()
{
    // The exchange empties the map before the calls are deleted, so a second shutdown finds
    // nothing to delete. Each call owns its timer, so its pending step goes with it.
    qDeleteAll(std::exchange(m_calls, {}));
}

// Schedules the next step of a call, or nothing if the call has ended. A negative delay is raised
// to 0.
void Notetaker::after(const QString &uriId, int ms, void (Notetaker::*step)(const QString &))
{
    Call *call = m_calls.value(uriId);
    if (!call)
        return;
    // The one timer serves all steps, so the previous step's connection has to go first; otherwise
    // a timeout would run the old step along with the new one.
    call->timer->disconnect(this);
    connect(call->timer.get(), &QTimer::timeout, this, [this, uriId, step] {
        if (stillExpected(uriId))
            (this->*step)(uriId);
    });
    call->timer->start(std::max(0, ms));
}

// More than a query: when the call or the review is gone, or the status differs, it also ends the
// call.
bool Notetaker::stillExpected(const QString &uriId)
{
    Call *call = m_calls.value(uriId);
    const std::optional<QJsonObject> review = find(m_server, str("reviews"), str("uriId"), uriId);
    if (call && review && review->value(str("status")).toString() == call->expectedStatus)
        return true;
    end(uriId);
    return false;
}

// Changes the review and the expected status together. Writing a new status to the review alone
// would make the next check end the run.
void Notetaker::setStatus(const QString &uriId, const QString &status)
{
    std::optional<QJsonObject> review = find(m_server, str("reviews"), str("uriId"), uriId);
    if (!review)
        return;
    review->insert(str("status"), status);
    put(m_server, str("reviews"), *review);
    if (Call *call = m_calls.value(uriId))
        call->expectedStatus = status;
}

// The call leaves the map at once, so the review can be dispatched again straight away with a new
// record, while the old one is deleted on a later pass of the event loop.
void Notetaker::end(const QString &uriId)
{
    Call *call = m_calls.take(uriId);
    if (!call)
        return;
    // The call's timer may be the one whose signal runs now.
    call->timer->disconnect(this);
    QTimer::singleShot(0, this, [call] { delete call; });
}

void Notetaker::joined(const QString &uriId)
{
    std::optional<QJsonObject> review = find(m_server, str("reviews"), str("uriId"), uriId);
    if (!review)
        return;
    // Replaces the whole list, so a restarted call does not leave a second capture behind.
    review->insert(str("captures"), QJsonArray{QJsonObject{{str("id"), captureId(uriId)},
                                                           {str("source"), str("bot")},
                                                           {str("status"), str("recording")},
                                                           {str("isPrimary"), true},
                                                           {str("startedAt"), nowIso()}}});
    review->insert(str("callAt"), nowIso());
    // Has to come before setStatus(), which reads the review afresh. Storing this copy afterwards
    // would bring the old status back.
    put(m_server, str("reviews"), *review);
    setEntry(m_server, kLiveTranscripts, uriId,
             QJsonObject{{str("segments"), QJsonArray()},
                         {str("speakers"), speakers()},
                         {str("streaming"), true},
                         {str("updatedAt"), nowIso()}});
    setStatus(uriId, str("in_call"));
    after(uriId, m_options.lineMs, &Notetaker::nextLine);
}

// Adds one scripted line per timer step and schedules itself again until the script runs out. The
// call is not checked for null because the timer's check has just found it.
void Notetaker::nextLine(const QString &uriId)
{
    Call *call = m_calls.value(uriId);
    const auto &lines = script();
    if (call->nextLine >= lines.size()) {
        left(uriId);
        return;
    }
    const int i = call->nextLine++;
    QJsonObject entry = m_server.state().value(kLiveTranscripts).toObject().value(uriId).toObject();
    QJsonArray segments = entry.value(str("segments")).toArray();
    segments.append(QJsonObject{{str("id"), uriId + str("-bot") + QString::number(i)},
                                {str("startMs"), i * kLineCallMs},
                                {str("endMs"), i * kLineCallMs + kLineCallMs - 500},
                                {str("speaker"), lines.at(i).first},
                                {str("text"), lines.at(i).second}});
    entry.insert(str("segments"), segments);
    entry.insert(str("audioSeconds"), double((i + 1) * kLineCallMs) / 1000);
    entry.insert(str("updatedAt"), nowIso());
    setEntry(m_server, kLiveTranscripts, uriId, entry);
    after(uriId, m_options.lineMs, &Notetaker::nextLine);
}

// Closes the capture and the live transcript. The segments stay in place, because analyzing()
// reads them later.
void Notetaker::left(const QString &uriId)
{
    std::optional<QJsonObject> review = find(m_server, str("reviews"), str("uriId"), uriId);
    if (!review)
        return;
    QJsonArray captures = review->value(str("captures")).toArray();
    const qsizetype at = indexOf(captures, str("id"), captureId(uriId));
    if (at >= 0) {
        QJsonObject capture = captures.at(at).toObject();
        capture.insert(str("status"), str("recorded"));
        capture.insert(str("endedAt"), nowIso());
        // Scripted call time, not elapsed time: 8 lines of 4000 ms give 32 seconds.
        capture.insert(str("durationSeconds"), script().size() * kLineCallMs / 1000);
        captures.replace(at, capture);
        review->insert(str("captures"), captures);
        put(m_server, str("reviews"), *review);
    }
    QJsonObject entry = m_server.state().value(kLiveTranscripts).toObject().value(uriId).toObject();
    entry.insert(str("streaming"), false);
    setEntry(m_server, kLiveTranscripts, uriId, entry);
    setStatus(uriId, str("recorded"));
    after(uriId, m_options.stepMs, &Notetaker::transcribing);
}

// Only the status changes here; the transcript is written when this stage is over, in analyzing().
void Notetaker::transcribing(const QString &uriId)
{
    setStatus(uriId, str("transcribing"));
    after(uriId, m_options.stepMs, &Notetaker::analyzing);
}

void Notetaker::analyzing(const QString &uriId)
{
    const QJsonObject entry =
        m_server.state().value(kLiveTranscripts).toObject().value(uriId).toObject();
    // Stored before the status moves on, so the transcript is there once the review shows
    // "analyzing".
    setEntry(m_server, str("transcripts"), uriId,
             QJsonObject{{str("segments"), Pipeline::transcriptSegmentsOf(entry)},
                         {str("speakers"), entry.value(str("speakers"))}});
    setStatus(uriId, str("analyzing"));
    after(uriId, m_options.stepMs, &Notetaker::ready);
}

// Builds the summary from the script itself and not from the stored transcript, with speaker ids
// turned into names. The line times follow the same rule as in nextLine(), only in seconds.
void Notetaker::ready(const QString &uriId)
{
    std::optional<QJsonObject> review = find(m_server, str("reviews"), str("uriId"), uriId);
    if (!review)
        return;
    const QJsonObject names = speakers();
    QList<SpokenLine> lines;
    const auto &spoken = script();
    for (qsizetype i = 0; i < spoken.size(); ++i)
        lines.append({spoken.at(i).second,
                      names.value(spoken.at(i).first).toObject().value(str("name")).toString(),
                      double(i * kLineCallMs) / 1000, double((i + 1) * kLineCallMs - 500) / 1000});
    const QJsonObject summary = summaryOf(review->value(str("title")).toString(), lines);
    setEntry(m_server, str("summaries"), uriId, summary);
    review->insert(str("overview"), summary.value(str("overview")));
    review->insert(str("summaryLines"), summaryLinesOf(summary));
    // Written in the same put() as the overview and the short lines, so a ready review has them
    // too. The expected status needs no update, as the call ends right after.
    review->insert(str("status"), str("ready"));
    put(m_server, str("reviews"), *review);
    end(uriId);
}

} // namespace LocalService
