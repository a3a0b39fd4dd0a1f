// One libFuzzer entry per decoder family (chosen at build time). Any input must either decode or
// fail with the decoder's own error; derived values of what decodes must not crash either. The
// answer stream family also checks that events do not depend on where the bytes are cut, and
// that the quick payload reader agrees with the JSON document.

#include "API/AnswerEvents.h"
#include "API/Models/Account.h"
#include "API/Models/ActionItem.h"
#include "API/Models/Ask.h"
#include "API/Models/AssistantRecords.h"
#include "API/Models/CalendarEvent.h"
#include "API/Models/Envelope.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "API/Models/Notes.h"
#include "API/Models/RecordingLifecycle.h"
#include "API/Models/Review.h"
#include "API/Models/ReviewDetail.h"
#include "API/Models/SearchModels.h"
#include "API/Models/Slack.h"
#include "API/Models/Speakers.h"
#include "API/Models/TopicTrackers.h"
#include "API/Models/Transcript.h"
#include "API/Models/Workspace.h"
#include "MivraAssistantEngine/AssistantBrain.h"
#include "MivraAssistantEngine/AssistantPromptBuilder.h"

#include <QJsonDocument>
#include <atomic>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// Decodes `value` as T; a DecodeError is an allowed outcome, anything else escapes and is a find.
template <typename T, typename Use> void attempt(const QJsonValue &value, Use use)
{
    // The callback runs inside the same try, so a DecodeError raised while deriving values from
    // the record ends here just like one from the decode itself.
    try {
        use(Json::Decoder<T>::decode(value));
    } catch (const DecodeError &) {
    }
}
// Decode-only form, for records with nothing further to derive: it forwards to the two-argument
// overload with a callback that does nothing.
template <typename T> void attempt(const QJsonValue &value)
{
    attempt<T>(value, [](const T &) {});
}

// Keeps the optimizer from dropping derived values.
std::atomic<size_t> sink{0};
// Adding the length is enough, because the string must be built before its size can be read. The
// total carries no meaning and, being unsigned, simply wraps on overflow.
void use(const QString &s)
{
    sink += s.size();
}
void use(const std::optional<QString> &s)
{
    // The extra 1 tells a present but empty string from a missing one: nullopt adds 0, an empty
    // string 1, "abc" 4.
    sink += s ? s->size() + 1 : 0;
}

// Offers the same value to several unrelated shapes in turn. A shape that rejects it is dealt with
// inside its own attempt, so the later ones still run.
void meetings(const QJsonValue &v)
{
    attempt<ReviewsPage>(v, [](const ReviewsPage &page) {
        for (const Review &r : page.reviews) {
            use(r.displayTitle());
            use(r.previewLine());
            sink += r.speakerIdentities().size();
            use(recordedByLabel(r.captures, r.recordedVia, r.owner));
            sink += r.date().has_value();
        }
        use(page.nextPageQueryValue());
    });
    attempt<ReviewDetailOrRedirect>(v, [](const ReviewDetailOrRedirect &d) {
        // A value can decode here without carrying a detail, so the pointer is tested before
        // anything is derived from it.
        if (const ReviewDetail *detail = d.detail()) {
            use(detail->overviewText());
            sink += detail->transcriptFile().has_value() + detail->hasActiveBotCapture();
            // Both optional arguments are left empty, so the selection rests on the decoded detail
            // alone.
            sink += detail->recordingSelection(std::nullopt, std::nullopt).candidates.size();
            // A second route to Review, by conversion from a detail, next to the direct decoding
            // through ReviewsPage above.
            const Review r = Review::fromDetail(*detail);
            sink += r.transcriptSpeakers.size();
            for (const auto &c : detail->captures)
                use(c.displayName());
            for (const auto &p : detail->participants)
                use(p.displayName() + p.reasonLabel());
        }
    });
    attempt<Envelope<Review>>(v);
    attempt<QList<ReviewDetailFile>>(v);
}

void live(const QJsonValue &v)
{
    attempt<LiveTranscriptData>(v);
    attempt<LiveSummaryData>(v, [](const LiveSummaryData &d) {
        if (d.summary) {
            // Both sides of the comparison come from toJson: record to bytes, bytes back to a
            // record, and that record to bytes again. The fuzz input's own spacing therefore plays
            // no part. A mismatch traps, because an abort is what libFuzzer reports as a crash.
            const QByteArray bytes = d.summary->toJson();
            // What we write must read back as the same summary.
            if (LiveSummaryContent::fromJson(Json::parse(bytes)).toJson() != bytes)
                __builtin_trap();
            // value_or returns a temporary list that the range-for keeps alive for the whole loop.
            // A missing list becomes an empty one, so the body is skipped.
            for (const auto &section : d.summary->sections.value_or(QList<LiveSummarySection>()))
                for (const auto &b : section.bullets.value_or(QList<LiveSummaryBullet>()))
                    use(b.displayText());
        }
    });
    attempt<InitReviewData>(v);
    attempt<InitUploadData>(v);
    attempt<CompleteRecordingData>(v);
}

void transcript(const QJsonValue &v)
{
    attempt<TranscriptFilePayload>(v);
    attempt<TranscriptEditResult>(v);
    // Adds 1 if the optional is set and 0 if not; what it holds is not looked at.
    attempt<SpeakerStatsResponse>(
        v, [](const SpeakerStatsResponse &r) { sink += r.analyticsAvailable().has_value(); });
    attempt<SpeakerSuggestionsResponse>(v);
    attempt<AssignSpeakerResult>(v);
    attempt<TopicHits>(v);
    attempt<QList<TopicTracker>>(v);
    attempt<NotesSnapshot>(v);
    attempt<NotePatchesPage>(v);
}

void workspace(const QJsonValue &v)
{
    attempt<QList<ActionItem>>(v, [](const QList<ActionItem> &items) {
        for (const auto &a : items) {
            use(a.assigneeName());
            // Joining the two results lets one call evaluate both derived strings.
            use(a.ownerName() + a.assigneeKey());
        }
    });
    attempt<QList<CalendarEvent>>(v, [](const QList<CalendarEvent> &events) {
        for (const auto &e : events) {
            use(e.displayTitle() + e.platformLabel());
            sink += e.participantRoster().size();
        }
    });
    attempt<EventVisibility>(v);
    attempt<SlackIntegrationStatus>(v);
    attempt<SlackChannelsResponse>(
        v, [](const SlackChannelsResponse &r) { sink += r.sortedChannels().size(); });
    attempt<TeamDetail>(v, [](const TeamDetail &d) {
        for (const auto &u : d.users)
            use(u.displayName());
    });
    attempt<QList<TeamContact>>(v, [](const QList<TeamContact> &contacts) {
        for (const auto &c : contacts)
            use(c.resolvedName() + c.initials());
    });
    attempt<AuthInfoResponse>(v,
                              [](const AuthInfoResponse &r) { use(r.session.user.displayName()); });
    attempt<ApiTokenList>(v);
    attempt<CreatedApiToken>(v);
}

void assistant(const QJsonValue &v)
{
    attempt<AssistantAskResponse>(v);
    attempt<AssistantAskContext>(v);
    attempt<AssistantChatList>(v);
    // Both turns and mentions may be absent and then count as empty, so text() runs only on
    // mentions that were decoded.
    attempt<AssistantChatDetail>(v, [](const AssistantChatDetail &d) {
        for (const auto &t : d.turns.value_or(QList<AssistantChatTurn>()))
            for (const auto &m : t.mentions.value_or(QList<AssistantAskMention>()))
                use(m.text());
    });
    attempt<AssistantTickResponse>(v);
    attempt<QList<AssistantFinding>>(v);
    attempt<AssistantBriefingResponse>(v);
    attempt<QList<MeetingSearchMatch>>(v);
}

void dates(const QByteArray &bytes, const QJsonValue &v)
{
    // Raw text straight into the ISO reader, and JSON values into the date and id readers.
    sink += Iso8601::parseMsecs(QString::fromUtf8(bytes)).has_value();
    // An object at the top level has no elements to try, so for such input only the raw text
    // reader above runs.
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray()) {
            // The try sits inside the loop, so one element that is no date does not keep the
            // following ones from being read.
            try {
                sink += FlexibleDate::fromJson(e).date().isValid();
            } catch (const DecodeError &) {
            }
            // Runs even when the element failed as a date. It stands outside the try, so an
            // exception from the id reader would escape and count as a find.
            use(Json::idText(e));
        }
    }
}

// Takes the raw bytes as text rather than the parsed value. Only the two exception types caught
// below are accepted as failures; a DecodeError would escape from here.
void modelReply(const QByteArray &bytes)
{
    try {
        const auto payload = AssistantPromptBuilder::decode(QString::fromUtf8(bytes));
        sink += payload.suggestions.size();
    } catch (const AssistantPayloadError &) {
    } catch (const AssistantBrainError &) {
    }
}

// What a stream produced: every callback in order, then how it ended.
QStringList answerStream(const QByteArray &body, quint32 seed)
{
    // The prefixes keep the kinds of event apart, so a tool name and an equal piece of text still
    // give different entries.
    QStringList seen;
    AnswerEvents events([&seen](const QString &name) { seen << u"tool:"_s + name; },
                        [&seen](const QString &text) { seen << u"text:"_s + text; },
                        [](const QJsonValue &payload) {
                            // Turns the outcome into a return value: a null string when the
                            // payload decodes, the error's description when it does not. The
                            // decoded record itself is dropped.
                            try {
                                AssistantAskResponse::fromJson(payload);
                                return QString();
                            } catch (const DecodeError &error) {
                                return error.description();
                            }
                        });
    // Pieces of pseudo-random length, each handed over in a buffer of its own that is spoiled
    // afterwards: nothing may point into bytes already handed back.
    qsizetype at = 0;
    while (at < body.size()) {
        // Unsigned arithmetic wraps, so a given starting seed yields the same cuts on each run and
        // a find can be replayed. Seed 1 becomes 1103527590, whose upper 16 bits are 16838; 16838
        // % 97 + 1 makes the first piece 58 bytes, or fewer if the body is shorter.
        seed = seed * 1103515245u + 12345u;
        const qsizetype size = seed == 0 ? body.size() : qsizetype((seed >> 16) % 97) + 1;
        QByteArray piece = body.mid(at, size);
        events.feed(piece);
        // A raw pointer or view kept into the piece would now read '#', and the results would
        // differ. A QByteArray copy stays intact, because fill detaches from shared data first.
        piece.fill('#');
        // May step past the end on the last piece: mid has already clipped that piece, and the
        // loop condition then stops.
        at += size;
    }
    // Must come after the last piece and before the final state is read below.
    events.finish();
    seen << (events.isAnswered() ? u"answered"_s : u"unanswered"_s);
    // The error joins the record too, so its code and message must not depend on the cuts either.
    // A missing code leaves an entry that starts with the colon.
    if (events.error())
        seen << events.error()->code.value_or(QString()) + u':' + events.error()->message;
    return seen;
}

void answerStreamFamily(const QByteArray &bytes)
{
    // The reference list for the three seeds below. Lists are compared entry by entry, so the same
    // text reported in differently split callbacks also counts as a difference.
    const QStringList whole = answerStream(bytes, 0);
    for (quint32 seed : {1u, 7u, 1000u}) {
        if (answerStream(bytes, seed) != whole)
            __builtin_trap();
    }
    for (const char *key : {"text", "name"}) {
        // Both outputs start out null, so what a reader leaves behind when it fails is compared as
        // well.
        QString quick, viaDocument;
        const bool quickRead = AnswerEventParser::stringField(bytes, QLatin1String(key), quick);
        const bool documentRead =
            AnswerEventParser::stringFieldViaDocument(bytes, QLatin1String(key), viaDocument);
        // QString's comparison treats null and empty as equal, so nullness is checked separately:
        // a null result against "" passes the second test but not the third.
        if (quickRead != documentRead || quick != viaDocument ||
            quick.isNull() != viaDocument.isNull())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Copies the input, so the decoders work on memory of their own rather than on libFuzzer's
    // buffer.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Input that is not valid JSON leaves a null document, whose object() is empty. The decoders
    // then get {} and have to cope with every field missing.
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
#if defined(FUZZ_FAMILY_meetings)
    meetings(value);
#elif defined(FUZZ_FAMILY_live)
    live(value);
#elif defined(FUZZ_FAMILY_transcript)
    transcript(value);
#elif defined(FUZZ_FAMILY_workspace)
    workspace(value);
#elif defined(FUZZ_FAMILY_assistant)
    assistant(value);
#elif defined(FUZZ_FAMILY_dates)
    dates(bytes, value);
#elif defined(FUZZ_FAMILY_answerstream)
    // This family reads the raw bytes as a stream body and as a payload, so the parsed value goes
    // unused.
    Q_UNUSED(value);
    answerStreamFamily(bytes);
#elif defined(FUZZ_FAMILY_modelreply)
    Q_UNUSED(value);
    modelReply(bytes);
#endif
    // Zero tells libFuzzer that the input was handled normally; finds are signalled by a trap or
    // an escaping exception, not by this value.
    return 0;
}
