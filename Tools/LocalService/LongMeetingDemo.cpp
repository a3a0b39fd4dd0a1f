/*
 * Builds a synthetic three-hour meeting and its matching recording from one seeded generator. The
 * phrase list is the shared source: the transcript turns it into timed segments, and the audio
 * turns the same speakers and word counts into hums at the same times. The meeting's records go
 * into the server's state once, while the audio is computed per sample whenever bytes are
 * requested. The summary is fixed text with fixed times and does not follow the generated phrases.
 */
#include "LongMeetingDemo.h"

#include "MediaRoutes.h"
#include "RouteHelpers.h"
#include "Server.h"
#include "WavFile.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <cmath>

namespace LocalService {

namespace {

// Each segment's slot is 10800 / 20000 = 0.54 s, of which 0.92 or 0.4968 s is voiced and 0.0432 s
// is pause. The transcript and the audio both derive their timing from these three values, so they
// move together.
constexpr int segmentCount = 20000;
constexpr double meetingSeconds = 3 * 3600;
constexpr double voicedShare = 0.92; // of each segment's slot; the rest is a pause

// A small deterministic generator, so every start builds the same meeting.
struct Lcg {
    quint32 state;
    quint32 next()
    {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. The low bits
        // of such a generator repeat after short periods, so next() drops the lowest eight.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Gives 0 to n - 1; n must be positive, as it is the divisor.
    int below(int n) { return int(next() % quint32(n)); }
};

// Each sentence needs at least one word, since phrases() takes words from it right after the
// split. Adding or removing a sentence changes which ones the generator picks.
const char *const sentences[] = {
    "Let's start with where the pipeline stands after the first two weeks of the quarter.",
    "The enterprise deals are moving, but procurement keeps asking for the security review.",
    "I think we should ship the onboarding checklist before we touch the pricing page.",
    "Support tickets about uploads dropped by a third since the size limit went in.",
    "Can we get the budget numbers for the hiring plan by Friday?",
    "The migration to the new billing provider is mostly done, two customers are left.",
    "We agreed to keep the free plan, but with a lower meeting limit.",
    "Design wants one more round on the settings screens before handing them over.",
    "Northwind asked for a pilot with forty seats and single sign-on.",
    "Our churn is flat, which is fine, but expansion revenue is lower than planned.",
    "Let's make sure the roadmap review happens before the board deck is final.",
    "The mobile team is blocked on the new transcript format, that needs an owner.",
    "I can take the analytics dashboard, if someone else picks up the export work.",
    "Sales enablement needs a short demo video of the speaker naming flow.",
    "We should measure how long the first summary takes for a three hour call.",
    "The budget for events is already spent, so the conference booth is off the table.",
    "Let's check in on the hiring loop for the two backend roles.",
    "Legal is fine with the new data retention wording, we can publish it next week.",
    "The search latency regression came from the new ranking step, it's reverted now.",
    "Customers keep asking for action items that sync with their task tracker.",
    "So the plan is a staged rollout, ten percent first, then everyone after a week.",
    "I'd like a decision today on whether the API stays in beta for another quarter.",
    "Marketing can launch the campaign once the pricing page copy is approved.",
    "Right, and the on-call rotation needs two more people from the platform team.",
    "Okay, let's take a ten minute break and then go through the open questions.",
};

struct Speaker {
    const char *code;
    const char *name;
    const char *color;
    const char *email; // null: a guest
    // Read only when email is set, so the two belong together.
    const char *contactId;
};
// The order matters: Phrase::speaker is an index into this table and into pitchOf, so a new
// speaker needs a pitch at the same position.
const Speaker speakers[] = {
    {"spk_0", "Ana Ortiz", "#4F46E5", "ana.ortiz@lumenlabs.example", "ct_ana"},
    {"spk_1", "Ben Clarke", "#059669", "ben.clarke@lumenlabs.example", "ct_ben"},
    {"spk_2", "Chen Wei", "#D97706", "chen.wei@lumenlabs.example", "ct_chen"},
    {"spk_3", "Dana Moss", "#DB2777", "dana.moss@lumenlabs.example", "ct_dana"},
    {"spk_4", "José Ramírez", "#0891B2", nullptr, nullptr},
    {"spk_5", "Marta Łukasiewicz", "#7C3AED", nullptr, nullptr},
};

// Drops fractions of a second and shows hours only when there are any: 65 gives "01:05" and 3725
// gives "1:02:05".
QString clock(double seconds)
{
    const int s = int(seconds);
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2")
                           .arg(s / 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// One segment's words and who says them.
struct Phrase {
    // Index into speakers, not the "spk_" code.
    int speaker = 0;
    bool turnStarts = false; // the speaker changed before it
    QStringList words;
};

// Sentences cut into phrases of one to four words, one phrase a segment; the speaker changes
// every one to four sentences.
QList<Phrase> phrases()
{
    // The fixed seed makes each call return the same list, which keeps transcript() and voices()
    // in step though each calls this separately. The order of the draws below is part of that
    // result: an extra draw changes everything after it.
    Lcg random{20260312u};
    QList<Phrase> out;
    out.reserve(segmentCount);
    int speaker = 0;
    int sentencesLeft = 1 + random.below(4);
    QStringList words;
    for (int i = 0; i < segmentCount; ++i) {
        bool turnStarts = false;
        // A new sentence, and with it a possible change of speaker, is drawn only when the last
        // one is used up. So a phrase never crosses a sentence end and a turn never starts in
        // mid-sentence.
        if (words.isEmpty()) {
            if (--sentencesLeft <= 0) {
                turnStarts = true;
                // Adds 1 to 5 modulo 6, so the next speaker always differs from the current one.
                // From speaker 4, a draw of 3 gives (4 + 1 + 3) % 6 = 2.
                speaker = (speaker + 1 + random.below(int(std::size(speakers)) - 1)) %
                          int(std::size(speakers));
                sentencesLeft = 1 + random.below(4);
            }
            words = QString::fromUtf8(sentences[random.below(int(std::size(sentences)))])
                        .split(u' ', Qt::SkipEmptyParts);
        }
        // The last phrase of a sentence takes what is left: with two words remaining, a draw of
        // four still yields two.
        const int take = std::min<int>(1 + random.below(4), int(words.size()));
        out.append({speaker, turnStarts, words.mid(0, take)});
        words = words.mid(take);
    }
    return out;
}

// The phrases as transcript segments; each speaker's turn is one block of the overlay.
QJsonObject transcript(QJsonArray &blocks)
{
    QJsonArray segments;
    const double step = meetingSeconds / segmentCount;
    QJsonArray turn;
    const QList<Phrase> all = phrases();
    for (int i = 0; i < segmentCount; ++i) {
        const Phrase &p = all[i];
        if (p.turnStarts) {
            // The turn is empty here when the very first phrase already starts a new turn, which
            // happens if the first sentence count drawn is 1. The check keeps an empty block out.
            if (!turn.isEmpty())
                blocks.append(QJsonObject{{str("ids"), turn}});
            turn = QJsonArray();
        }
        const QStringList &phrase = p.words;
        // Times are computed from the index and rounded to milliseconds only when stored, so
        // rounding errors do not add up. Segment 100 starts at 54 s and ends at 54.4968, stored as
        // 54.497.
        const double start = i * step;
        const double end = start + step * voicedShare;
        QJsonObject segment{{str("id"), QStringLiteral("q3pd-%1").arg(i, 5, 10, QLatin1Char('0'))},
                            {str("start"), qRound(start * 1000) / 1000.0},
                            {str("end"), qRound(end * 1000) / 1000.0},
                            {str("text"), phrase.join(u' ')},
                            {str("speaker"), QLatin1String(speakers[p.speaker].code)}};
        // Only even segments carry word timings, so the meeting contains segments both with and
        // without them. The voiced time is divided evenly: four words get 0.1242 s each.
        if (i % 2 == 0) {
            QJsonArray timed;
            const double each = (end - start) / phrase.size();
            for (int w = 0; w < phrase.size(); ++w)
                timed.append(
                    QJsonObject{{str("text"), phrase[w]},
                                {str("start"), qRound((start + w * each) * 1000) / 1000.0},
                                {str("end"), qRound((start + (w + 1) * each) * 1000) / 1000.0}});
            segment.insert(str("words"), timed);
        }
        turn.append(segment.value(str("id")));
        segments.append(segment);
    }
    // The loop closes a turn only when the next one starts, so the last turn is added here.
    if (!turn.isEmpty())
        blocks.append(QJsonObject{{str("ids"), turn}});
    QJsonObject speakerMap;
    for (const Speaker &s : speakers) {
        // Names contain letters outside ASCII and must be decoded as UTF-8; the codes, colors and
        // addresses are plain ASCII.
        QJsonObject meta{{str("name"), QString::fromUtf8(s.name)},
                         {str("color"), QLatin1String(s.color)}};
        if (s.email) {
            meta.insert(str("email"), QLatin1String(s.email));
            meta.insert(str("contactId"), QLatin1String(s.contactId));
        }
        speakerMap.insert(QLatin1String(s.code), meta);
    }
    return {{str("segments"), segments}, {str("speakers"), speakerMap}};
}

// The recording: 16 kHz mono samples made from the transcript's timing, so that it plays for the
// whole meeting without a file of its size anywhere. Each segment is a hum in its speaker's pitch
// with a swell per word, silent between segments; a sample depends only on its index, so any byte
// range comes out the same however the file is read.
constexpr quint32 sampleRate = 16000;
// 10800 s at 16000 samples a second make 172,800,000 samples, or 345.6 MB at two bytes each. That
// is why they are computed on request and not stored.
constexpr qint64 sampleCount = qint64(meetingSeconds) * sampleRate;
constexpr double pitchOf[] = {118, 196, 142, 220, 105, 174}; // Hz, one a speaker

struct SegmentVoice {
    quint8 speaker;
    quint8 words;
};

// Reduces the phrases to what the audio needs and keeps the result. The table is built on the
// first call only; without it sampleAt would regenerate all 20000 phrases for each sample.
const QList<SegmentVoice> &voices()
{
    static const QList<SegmentVoice> table = [] {
        QList<SegmentVoice> out;
        out.reserve(segmentCount);
        for (const Phrase &p : phrases())
            out.append({quint8(p.speaker), quint8(std::max<qsizetype>(1, p.words.size()))});
        return out;
    }();
    return table;
}

qint16 sampleAt(qint64 n)
{
    const double step = meetingSeconds / segmentCount;
    const double t = double(n) / sampleRate;
    // Finds the segment and the time within it. Sample 867200 is at 54.2 s, and 54.2 / 0.54 =
    // 100.37 puts it in segment 100, 0.2 s after its start. From the end of the meeting on, the
    // result is silence.
    const qint64 k = qint64(t / step);
    if (k < 0 || k >= segmentCount)
        return 0;
    const double voiced = step * voicedShare;
    const double u = t - double(k) * step;
    if (u >= voiced)
        return 0;
    const SegmentVoice voice = voices().at(k);
    // The whole part is the word's number and the fraction the position within it. At 0.2 s of a
    // four-word segment this is 0.2 / 0.4968 * 4 = 1.61, so 61 percent through the second word.
    // The swell is zero at both ends of a word, so the sound fades in and out at pauses and
    // speaker changes.
    const double word = u / voiced * voice.words;
    const double swell = std::sin(M_PI * (word - std::floor(word)));
    // Cycles are counted from the start of the recording, which keeps the sample a function of n
    // alone. Removing whole cycles before scaling keeps the sine's argument small; after three
    // hours at 220 Hz there are over two million of them.
    const double cycles = pitchOf[voice.speaker] * double(n) / sampleRate;
    const double phase = 2 * M_PI * (cycles - std::floor(cycles));
    const double hum = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) +
                       0.15 * std::sin(4 * phase);
    // The four partials sum to at most 1.95, so the peak stays below 3000 * 1.95 = 5850, well
    // inside the 16-bit range.
    return qint16(std::lround(3000 * swell * hum));
}

// Passed to MediaSource as the reader of the recording. It keeps no position between calls, so
// ranges can be requested in any order or more than once.
QByteArray recordingBytes(qint64 from, qint64 length)
{
    return wavRange(sampleCount, sampleRate, &sampleAt, from, length);
}

QJsonObject range(double start, double end)
{
    return {{str("start"), clock(start)}, {str("end"), clock(end)}};
}

QJsonObject summary()
{
    const char *const topics[] = {
        "Pipeline and enterprise deals", "Onboarding checklist", "Pricing and the free plan",
        "Hiring plan and budget",        "Billing migration",    "Roadmap and API beta",
        "Rollout plan and on-call"};
    QJsonArray topicList;
    for (int i = 0; i < int(std::size(topics)); ++i)
        topicList.append(QJsonObject{{str("topic"), QLatin1String(topics[i])},
                                     {str("description"), str("Discussed during the planning day")},
                                     {str("time_range"), range(i * 1500 + 60, (i + 1) * 1500)}});
    const char *const questions[] = {"Can we get the budget numbers for the hiring plan by Friday?",
                                     "Does the API stay in beta for another quarter?",
                                     "Who owns the new transcript format for the mobile team?"};
    QJsonArray questionList;
    for (int i = 0; i < int(std::size(questions)); ++i)
        questionList.append(
            QJsonObject{{str("question"), QLatin1String(questions[i])},
                        {str("askedBy"), str("Ana Ortiz")},
                        {str("timestamp"), range(2400 + i * 3100, 2460 + i * 3100)}});
    // Each action gets a 30-second range from `at`, in seconds from the meeting's start: 2520
    // becomes "42:00" to "42:30".
    auto action = [](const char *text, const char *owner, double at) {
        return QJsonObject{{str("text"), QLatin1String(text)},
                           {str("metadata"), QJsonObject{{str("kind"), str("action")},
                                                         {str("owner"), QLatin1String(owner)},
                                                         {str("timestamp"), range(at, at + 30)}}}};
    };
    QJsonArray sections{
        QJsonObject{
            {str("heading"), str("Decisions")},
            {str("bullets"),
             QJsonArray{
                 QJsonObject{{str("text"), str("Keep the free plan with a lower "
                                               "meeting limit")},
                             {str("metadata"), QJsonObject{{str("kind"), str("decision")},
                                                           {str("owner"), str("Ana Ortiz")}}}},
                 QJsonObject{{str("text"), str("Staged rollout: ten percent "
                                               "first, everyone a week later")},
                             {str("metadata"), QJsonObject{{str("kind"), str("decision")},
                                                           {str("owner"), str("Chen Wei")}}}}}}},
        QJsonObject{
            {str("heading"), str("Follow-ups")},
            {str("bullets"),
             QJsonArray{action("Send the hiring budget numbers", "Dana Moss", 2520),
                        action("Record the speaker naming demo video", "Ben Clarke", 5400),
                        action("Pick an owner for the transcript format", "Ana Ortiz", 8700)}}}};
    return {{str("title"), str("Q3 planning day")},
            {str("overview"),
             QJsonArray{str("A full planning day: pipeline, pricing, hiring, the billing "
                            "migration and the rollout plan."),
                        str("The free plan stays; the API's beta is decided next week.")}},
            {str("sections"), sections},
            {str("questions"), questionList},
            {str("topics"), topicList}};
}

} // namespace

void addLongMeetingDemo(Server &server)
{
    const QString uriId = QLatin1String(longMeetingUriId);
    // An existing review ends the call, so a repeated call adds no duplicate and leaves the stored
    // transcript, overlay and summary alone.
    if (find(server, str("reviews"), str("uriId"), uriId))
        return;
    // The call is set to 09:00 UTC two days before the current date, so it lies in the past
    // whenever it is added. The end time below is three hours later, at 12:00.
    const QDateTime callAt =
        QDateTime::currentDateTimeUtc().addDays(-2).date().startOfDay(Qt::UTC).addSecs(9 * 3600);
    QJsonArray reviews = server.state().value(str("reviews")).toArray();
    reviews.append(QJsonObject{
        {str("id"), str("rv_q3_planning_day")},
        {str("uriId"), uriId},
        {str("teamId"), str("tm_lumen")},
        {str("title"), str("Q3 planning day")},
        {str("callAt"), callAt.toString(Qt::ISODateWithMs)},
        {str("createdAt"), callAt.addSecs(-86400).toString(Qt::ISODateWithMs)},
        {str("status"), str("ready")},
        {str("accessLevel"), str("team")},
        {str("language"), str("en")},
        {str("recordVideo"), false},
        {str("recordedVia"), str("bot")},
        {str("style"), str("general")},
        {str("ownerId"), str("u_ana")},
        {str("attendees"),
         QJsonArray{str("ana.ortiz@lumenlabs.example"), str("ben.clarke@lumenlabs.example"),
                    str("chen.wei@lumenlabs.example"), str("dana.moss@lumenlabs.example")}},
        {str("captures"),
         QJsonArray{QJsonObject{
             {str("id"), str("cap_") + uriId},
             {str("source"), str("bot")},
             {str("status"), str("recorded")},
             {str("isPrimary"), true},
             {str("startedAt"), callAt.toString(Qt::ISODateWithMs)},
             {str("endedAt"), callAt.addSecs(qint64(meetingSeconds)).toString(Qt::ISODateWithMs)},
             {str("durationSeconds"), meetingSeconds},
             {str("userId"), str("u_ana")},
             {str("recordingFileId"), str("f_") + uriId + str("_rec")}}}},
        {str("overview"),
         QJsonArray{str("A full planning day: pipeline, pricing, hiring, the billing migration "
                        "and the rollout plan.")}}});
    // `reviews` is a copy of the stored array, so the appended entry counts only after this
    // insert.
    server.state().insert(str("reviews"), reviews);
    QJsonArray blocks;
    // transcript() fills `blocks` as it runs, so this line has to come before the overlay that
    // stores them.
    setEntry(server, str("transcripts"), uriId, transcript(blocks));
    setEntry(server, str("overlays"), uriId, QJsonObject{{str("blocks"), blocks}});
    setEntry(server, str("summaries"), uriId, summary());
}

void sendLongMeetingRecording(const Request &request, Reply &reply)
{
    // The size and the bytes are both derived from sampleCount, so the announced length matches
    // what recordingBytes can deliver.
    sendMedia(request, reply, MediaSource{wavSize(sampleCount), &recordingBytes}, "audio/wav");
}

} // namespace LocalService
