/*
 * Turns the timed topics, questions and action bullets of a summary into coloured ranges sorted by
 * start. fromSummary() collects the three kinds in turn through add(), which drops entries it
 * cannot place or label and gives the rest an end after their start.
 */
#include "MeetingDetail/PlaybackMarkers.h"

#include "Transcript/MeetingTime.h"

#include <algorithm>
#include <cmath>

namespace PlaybackMarkers {

QColor topicColor()
{
    return QColor(34, 211, 238);
}
QColor questionColor()
{
    return QColor(245, 158, 11);
}
QColor actionColor()
{
    return QColor(139, 92, 246);
}

namespace {

void add(QList<PlaybackMarker> &out, const QString &id,
         const std::optional<LiveSummaryTimestamp> &time, const std::optional<QString> &label,
         const QColor &color)
{
    if (!time)
        return;
    const std::optional<double> start = MeetingTime::seconds(time->start);
    // A NaN start would also break the ordering that the final sort relies on.
    if (!start || !std::isfinite(*start) || !label || label->isEmpty())
        return;
    const std::optional<double> candidate = MeetingTime::seconds(time->end);
    // With a start of 30, an end of 45 gives 30 to 45, while an end of 30, an earlier one or an
    // unreadable one gives 30 to 38.
    const double end = candidate && std::isfinite(*candidate) && *start < *candidate
                           ? *candidate
                           : *start + defaultLengthSeconds;
    out.append(PlaybackMarker{id, *start, end, color, *label});
}

} // namespace

QList<PlaybackMarker> fromSummary(const std::optional<LiveSummaryContent> &summary)
{
    QList<PlaybackMarker> out;
    if (!summary)
        return out;
    if (summary->topics)
        for (qsizetype i = 0; i < summary->topics->size(); ++i) {
            const LiveSummaryTopic &topic = summary->topics->at(i);
            // The number is the position in the summary, so a dropped topic leaves a gap: topic-0,
            // then topic-2.
            add(out, QStringLiteral("topic-%1").arg(i), topic.timeRange, topic.topic, topicColor());
        }
    if (summary->questions)
        for (qsizetype i = 0; i < summary->questions->size(); ++i) {
            const LiveSummaryQuestion &q = summary->questions->at(i);
            add(out, QStringLiteral("question-%1").arg(i), q.timestamp, q.question,
                questionColor());
        }
    int k = 0;
    if (summary->sections)
        for (const LiveSummarySection &section : *summary->sections) {
            if (!section.bullets)
                continue;
            for (const LiveSummaryBullet &bullet : *section.bullets) {
                if (!bullet.metadata || bullet.metadata->kind != QStringLiteral("action"))
                    continue;
                // k runs on across sections and also advances for an action that add() drops.
                add(out, QStringLiteral("action-%1").arg(k++), bullet.metadata->timestamp,
                    bullet.text, actionColor());
            }
        }
    // Markers with the same start stay in the order they were added: topics, questions, actions.
    std::stable_sort(out.begin(), out.end(), [](const PlaybackMarker &a, const PlaybackMarker &b) {
        return a.start < b.start;
    });
    return out;
}

} // namespace PlaybackMarkers
