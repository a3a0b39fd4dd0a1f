/*
 * Answers a text search over a workspace's meetings by scanning the state on each request; no
 * index is kept. searchReviews checks membership, splits the query with termsOf, and offers each
 * title, summary line, transcript line and action item to one lambda. That lambda asks spans where
 * the words occur, has snippetOf mark them, and scores the hit. snippetOf relies on the spans
 * being non-empty, in text order and free of overlaps. The hits are ranked, cut to a maximum and
 * numbered last.
 */
#include "MeetingJson.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

namespace LocalService {

namespace {

// How much text a snippet keeps before the first hit and in all.
constexpr qsizetype kLeadIn = 60;
constexpr qsizetype kSnippetLength = 220;
// Applied after ranking, so the lowest-scoring hits are the ones dropped.
constexpr qsizetype kMaxHits = 50;

// The query in two forms: the phrase with its whitespace collapsed, used for a ranking bonus, and
// its distinct words, all of which a text must contain.
struct Terms {
    QString phrase;
    QStringList words;
};

Terms termsOf(const QString &q)
{
    // A query of "Budget  plan budget" gives the phrase "Budget plan budget" and the words
    // "Budget" and "plan". Dropping the repeat keeps the same places from being found twice, and a
    // blank query ends with no words.
    Terms terms{q.simplified(), {}};
    for (const QString &word : terms.phrase.split(u' ', Qt::SkipEmptyParts))
        if (!terms.words.contains(word, Qt::CaseInsensitive))
            terms.words.push_back(word);
    return terms;
}

// Where each word of the query occurs in the text (ignoring case), as (start, length) spans in
// text order without overlaps; empty unless every word occurs.
QList<std::pair<qsizetype, qsizetype>> spans(const QString &text, const Terms &terms)
{
    QList<std::pair<qsizetype, qsizetype>> found;
    for (const QString &word : terms.words) {
        qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            return {};
        while (at >= 0) {
            found.push_back({at, word.size()});
            // The search resumes after the whole word, so occurrences of one word cannot overlap.
            // Words are never empty, so the loop always advances.
            at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive);
        }
    }
    std::sort(found.begin(), found.end());
    QList<std::pair<qsizetype, qsizetype>> merged;
    for (const auto &span : found) {
        // Different words can cover the same letters: "plan" and "planning" in "planning" give (0,
        // 4) and (0, 8), which merge into (0, 8). Spans that merely touch stay separate, and each
        // counts towards the score.
        if (!merged.isEmpty() && span.first < merged.last().first + merged.last().second) {
            const qsizetype end =
                std::max(merged.last().first + merged.last().second, span.first + span.second);
            merged.last().second = end - merged.last().first;
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

// A window of the text around its first hit with every hit in it wrapped in <mark> tags, cut at
// word boundaries with "…" where text was left out.
QString snippetOf(const QString &text, const QList<std::pair<qsizetype, qsizetype>> &hits)
{
    qsizetype from = std::max<qsizetype>(0, hits.first().first - kLeadIn);
    if (from > 0) {
        // The window opens just after the first blank, so it does not begin mid-word: a hit at 100
        // gives 40, and a blank at 44 moves the start to 45. With no blank before the hit, it
        // starts at the hit itself.
        const qsizetype blank = text.indexOf(u' ', from);
        from = blank >= 0 && blank < hits.first().first ? blank + 1 : hits.first().first;
    }
    qsizetype to = std::min(text.size(), from + kSnippetLength);
    if (to < text.size()) {
        const qsizetype blank = text.lastIndexOf(u' ', to);
        const qsizetype firstEnd = hits.first().first + hits.first().second;
        // Cuts at the last blank in reach, but only when that lies beyond the first hit. Otherwise
        // the plain limit holds, stretched if needed so that the first hit is always whole.
        to = blank > firstEnd ? blank : std::max(to, firstEnd);
    }
    QString out = from > 0 ? QString(QChar(0x2026)) : QString();
    qsizetype at = from;
    for (const auto &[start, length] : hits) {
        // A hit that the end of the window cuts through, or that lies past it, gets no tags; what
        // part of it is inside is copied as plain text.
        if (start < from || start + length > to)
            continue;
        // Copies the unmarked text since the previous hit, then the hit, which is why the spans
        // must be ordered and free of overlaps.
        out += text.mid(at, start - at) + str("<mark>") + text.mid(start, length) + str("</mark>");
        at = start + length;
    }
    out += text.mid(at, to - at);
    if (to < text.size())
        out += QString(QChar(0x2026));
    return out;
}

QString clockOf(double seconds)
{
    // Fractions of a second are dropped: 75.9 reads "01:15", and 3725 reads "1:02:05", as hours
    // appear only from 3600 up.
    const int s = int(seconds);
    return s >= 3600 ? QString::asprintf("%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60)
                     : QString::asprintf("%02d:%02d", s / 60, s % 60);
}

// Hits in the workspace's meetings the user may see: titles, summaries (overview lines and
// section bullets), transcript lines and action items that hold every word of the query (ignoring
// case). Snippets mark the words with <mark> tags. Hits with more marked words and titles rank
// first; otherwise meetings keep their newest-first order.
void searchReviews(Server &s, const Request &request, Reply &reply)
{
    const QString teamId = request.param(str("teamId"));
    const std::optional<QJsonObject> user = requireMember(s, request, reply, teamId);
    if (!user)
        return;
    const Terms terms = termsOf(request.query.queryItemValue(str("q"), QUrl::FullyDecoded));
    const QString kind = request.query.queryItemValue(str("kind"), QUrl::FullyDecoded);
    // A query without words would match each text, since no word could be missing from it, so it
    // is answered with an empty list here.
    if (terms.words.isEmpty()) {
        reply.envelope(QJsonArray());
        return;
    }
    const QJsonObject transcripts = s.state().value(str("transcripts")).toObject();
    const QJsonObject summaries = s.state().value(str("summaries")).toObject();

    struct Hit {
        QJsonObject json;
        int score = 0;
    };
    QList<Hit> hits;
    // Adds one hit if the text holds all the words and the kind is wanted. The extra fields come
    // in by value, so each hit fills its own copy.
    auto consider = [&](const QJsonObject &review, const QString &hitKind, const QString &text,
                        QJsonObject extra, int weight) {
        if (!kind.isEmpty() && kind != hitKind)
            return;
        const auto found = spans(text, terms);
        if (found.isEmpty())
            return;
        extra.insert(str("kind"), hitKind);
        extra.insert(str("snippet"), snippetOf(text, found));
        extra.insert(str("review_uri_id"), review.value(str("uriId")));
        extra.insert(str("review_title"), review.value(str("title")));
        extra.insert(str("accessLevel"), review.value(str("accessLevel")));
        extra.insert(str("review_call_at"), review.value(str("callAt")));
        QJsonArray speakers;
        const QJsonObject map = overlayOf(s, review).value(str("speakers")).toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            speakers.append(QJsonObject{{str("name"), it.value().toObject().value(str("name"))},
                                        {str("color"), it.value().toObject().value(str("color"))}});
        extra.insert(str("review_speakers"), speakers);
        const bool phrase = text.contains(terms.phrase, Qt::CaseInsensitive);
        // For the query "budget plan", the title "Budget plan review" scores 4 + 2 + 3 = 9, while
        // a transcript line with the two words apart scores 0 + 2 = 2. A one-word query earns the
        // phrase bonus on each hit.
        hits.push_back({extra, weight + int(found.size()) + (phrase ? 3 : 0)});
    };

    QList<QJsonObject> reviews;
    for (const QJsonValue &value : list(s, str("reviews"))) {
        const QJsonObject review = value.toObject();
        const QString status = review.value(str("status")).toString();
        if (review.value(str("teamId")).toString() == teamId &&
            canSee(review, user->value(str("id")).toString()) && status != str("deleted") &&
            status != str("merged"))
            reviews.push_back(review);
    }
    std::stable_sort(
        reviews.begin(), reviews.end(), [](const QJsonObject &a, const QJsonObject &b) {
            // Timestamps are compared as text, which matches time order as long as they share one
            // format and time zone.
            return a.value(str("callAt")).toString() > b.value(str("callAt")).toString();
        });

    for (const QJsonObject &review : reviews) {
        const QString uriId = review.value(str("uriId")).toString();
        consider(review, str("title"), review.value(str("title")).toString(), {}, 4);
        QStringList summary;
        for (const QJsonValue &line : review.value(str("overview")).toArray())
            summary.push_back(line.toString());
        const QJsonObject stored = summaries.value(uriId).toObject();
        for (const QJsonValue &section : stored.value(str("sections")).toArray())
            for (const QJsonValue &bullet : section.toObject().value(str("bullets")).toArray())
                summary.push_back(bullet.toObject().value(str("text")).toString());
        // A line found both in the overview and in a section bullet would otherwise show up as two
        // equal hits.
        summary.removeDuplicates();
        // Lines are searched one at a time, so all the words must occur in the same line, not
        // merely somewhere in the summary.
        for (const QString &line : summary)
            consider(review, str("summary"), line, {}, 2);
        const QJsonObject speakers = overlayOf(s, review).value(str("speakers")).toObject();
        for (const QJsonValue &segment :
             transcripts.value(uriId).toObject().value(str("segments")).toArray()) {
            const QJsonObject seg = segment.toObject();
            // Segments carry a speaker code, and the overlay gives its name and colour. An unknown
            // code leaves both fields out of the hit.
            const QJsonObject speaker =
                speakers.value(seg.value(str("speaker")).toString()).toObject();
            consider(review, str("transcript"), seg.value(str("text")).toString(),
                     {{str("ts_start"), clockOf(seg.value(str("start")).toDouble())},
                      {str("speaker_name"), speaker.value(str("name"))},
                      {str("speaker_color"), speaker.value(str("color"))}},
                     0);
        }
        for (const QJsonValue &item : list(s, str("actionItems")))
            if (item.toObject().value(str("reviewId")) == review.value(str("id")))
                consider(review, str("action_item"), item.toObject().value(str("text")).toString(),
                         {}, 1);
    }
    // The sort must be stable: hits with equal scores keep the order they were added in, newest
    // meeting first and, within a meeting, title, summary, transcript, action items.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit &a, const Hit &b) { return a.score > b.score; });
    QJsonArray out;
    for (qsizetype i = 0; i < hits.size() && i < kMaxHits; ++i) {
        QJsonObject hit = hits[i].json;
        // The id is only the rank in this answer, starting at hit_1, so the same text can get
        // another id in the next search.
        hit.insert(str("id"), str("hit_%1").arg(i + 1));
        out.append(hit);
    }
    reply.envelope(out);
}

} // namespace

// Meeting search: GET /team/:teamId/reviews/search?q=…&mode=search&strategy=…[&kind=…].
void registerSearchRoutes(Server &server)
{
    // The handler keeps this pointer and uses it on each request, so the server must outlive its
    // routes.
    Server *s = &server;
    server.route("GET", str("/team/:teamId/reviews/search"),
                 [s](const Request &r, Reply &reply) { searchReviews(*s, r, reply); });
}

} // namespace LocalService
