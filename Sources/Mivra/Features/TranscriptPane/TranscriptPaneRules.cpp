/*
 * Pure functions that turn summary content, transcript groups and the search text into highlights,
 * speaker chips and a follow decision, with no state kept between calls. Highlights are collected
 * kind by kind, then stripped of empty texts and sorted. For the search field, seenSpeakers
 * supplies the names, mentionContext decides what is being completed, chipsFor picks the matches,
 * and completeSpeaker writes the new query, with the context's replaceWholeQuery as its last
 * argument. Names and fragments both pass through foldedLower, so they are compared in the same
 * form.
 */
#include "Features/TranscriptPane/TranscriptPaneRules.h"

#include "Transcript/MeetingTime.h"
#include "Transcript/TranscriptSearch.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace TranscriptPaneRules {

QString categoryText(HighlightKind kind)
{
    switch (kind) {
    case HighlightKind::Topic:
        return QStringLiteral("Topic");
    case HighlightKind::Question:
        return QStringLiteral("Key Question");
    case HighlightKind::Action:
        return QStringLiteral("Action Item");
    }
    return {};
}

BadgeColors badgeColors(HighlightKind kind)
{
    // The values are 0xRRGGBB; QColor's QRgb constructor ignores the alpha byte, so the colours
    // are opaque.
    switch (kind) {
    case HighlightKind::Topic:
        return {QColor(0x0E7490), QColor(0xECFEFF), QColor(0xCFFAFE)};
    case HighlightKind::Question:
        return {QColor(0xB45309), QColor(0xFFFBEB), QColor(0xFDE68A)};
    case HighlightKind::Action:
        return {QColor(0x6D28D9), QColor(0xF5F3FF), QColor(0xEDE9FE)};
    }
    return {};
}

namespace {

std::optional<QString> startOf(const std::optional<LiveSummaryTimestamp> &range)
{
    // A missing range and a range without a start both end as no value, so callers have one case
    // to handle.
    return range ? range->start : std::nullopt;
}

Highlight make(QString id, HighlightKind kind, std::optional<QString> timestamp,
               const std::optional<QString> &text)
{
    Highlight h;
    h.id = std::move(id);
    h.kind = kind;
    // Must run before the next line moves the timestamp away.
    h.start = MeetingTime::seconds(timestamp);
    h.timestamp = std::move(timestamp);
    h.text = text.value_or(QString());
    return h;
}

} // namespace

QList<Highlight> highlights(const std::optional<LiveSummaryContent> &summary)
{
    QList<Highlight> out;
    if (!summary)
        return out;
    if (summary->topics) {
        // Ids use the index in the summary, before empty texts are dropped: if the second of three
        // topics is empty, topic-0 and topic-2 remain.
        for (qsizetype i = 0; i < summary->topics->size(); ++i) {
            const LiveSummaryTopic &topic = summary->topics->at(i);
            out.append(make(QStringLiteral("topic-%1").arg(i), HighlightKind::Topic,
                            startOf(topic.timeRange), topic.topic));
        }
    }
    if (summary->questions) {
        for (qsizetype i = 0; i < summary->questions->size(); ++i) {
            const LiveSummaryQuestion &question = summary->questions->at(i);
            out.append(make(QStringLiteral("question-%1").arg(i), HighlightKind::Question,
                            startOf(question.timestamp), question.question));
        }
    }
    if (summary->sections) {
        int n = 0;
        for (const LiveSummarySection &section : *summary->sections) {
            if (!section.bullets)
                continue;
            for (const LiveSummaryBullet &bullet : *section.bullets) {
                if (!bullet.metadata || bullet.metadata->kind != QStringLiteral("action"))
                    continue;
                // Only action bullets advance n, and it runs on across sections: one action in the
                // first section and two in the next give action-0 to action-2.
                out.append(make(QStringLiteral("action-%1").arg(n++), HighlightKind::Action,
                                startOf(bullet.metadata->timestamp), bullet.text));
            }
        }
    }
    out.removeIf([](const Highlight &h) { return h.text.isEmpty(); });
    static constexpr double untimed = std::numeric_limits<double>::max();
    // Stability keeps the append order on ties: an untimed topic, a question at 30 s and an action
    // at 30 s come out as question, action, topic.
    std::stable_sort(out.begin(), out.end(), [](const Highlight &a, const Highlight &b) {
        return a.start.value_or(untimed) < b.start.value_or(untimed);
    });
    return out;
}

QString foldedLower(const QString &text)
{
    return TranscriptSearch::folded(text.toLower());
}

QList<SpeakerChip> seenSpeakers(const TranscriptGroups &groups)
{
    QList<SpeakerChip> out;
    QSet<QString> seen;
    for (const MeetingTranscriptGroup &group : groups) {
        // The comparison is exact, so names that differ only in case stay separate chips.
        if (seen.contains(group.speakerName))
            continue;
        seen.insert(group.speakerName);
        out.append({group.speakerName, group.speakerColor});
    }
    return out;
}

std::optional<QString> activeMention(const QString &query)
{
    if (query.endsWith(u' '))
        return std::nullopt;
    const QStringList pieces = query.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !pieces.last().startsWith(u'@'))
        return std::nullopt;
    // "budget @An" gives "an"; a lone "@" gives an empty fragment, which is still a mention and
    // makes chipsFor offer the first speakers unfiltered.
    return foldedLower(pieces.last().mid(1));
}

std::optional<MentionContext> mentionContext(const QString &query,
                                             const QList<SpeakerChip> &speakers)
{
    if (const std::optional<QString> mention = activeMention(query))
        return MentionContext{*mention, false};
    const QString q = query.trimmed();
    // With a finished "@" word in the query, as in "@anna budget", replacing everything would lose
    // that word, so no chips are offered.
    if (q.isEmpty() || q.contains(u'@'))
        return std::nullopt;
    const QString fragment = foldedLower(q);
    // An empty fragment is contained in every name and would match all speakers.
    if (fragment.isEmpty())
        return std::nullopt;
    const bool named = std::any_of(speakers.cbegin(), speakers.cend(), [&](const SpeakerChip &s) {
        return foldedLower(s.name).contains(fragment);
    });
    if (!named)
        return std::nullopt;
    return MentionContext{fragment, true};
}

QList<SpeakerChip> chipsFor(const MentionContext &context, const QList<SpeakerChip> &speakers)
{
    QList<SpeakerChip> out;
    for (const SpeakerChip &speaker : speakers) {
        if (out.size() == 5)
            break;
        if (context.fragment.isEmpty() || foldedLower(speaker.name).contains(context.fragment))
            out.append(speaker);
    }
    return out;
}

QString completeSpeaker(const QString &query, const QString &name, bool replaceWholeQuery)
{
    QStringList mention = name.split(u' ', Qt::SkipEmptyParts);
    for (QString &piece : mention)
        piece.prepend(u'@');
    const QString joined = mention.join(u' ');
    // The trailing space ends the mention: activeMention then returns none, and the "@" in the
    // text stops the plain-text case, so the chips go away.
    if (replaceWholeQuery)
        return joined + u' ';
    QStringList pieces = query.split(u' ', Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        pieces.removeLast();
    // "budget @an" with the name "Anna Lee" becomes "budget @Anna @Lee ".
    pieces.append(joined);
    return pieces.join(u' ') + u' ';
}

bool shouldFollow(const FollowState &state, const QString &groupId)
{
    // A query of spaces alone counts as no search.
    return state.playing && !state.trackPopoverOpen && state.transcriptTab &&
           state.query.trimmed().isEmpty() && !groupId.isEmpty();
}

} // namespace TranscriptPaneRules
