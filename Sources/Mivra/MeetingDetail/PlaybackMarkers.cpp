#include "MeetingDetail/PlaybackMarkers.h"

#include <algorithm>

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

std::optional<double> seconds(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList parts = trimmed.split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    double total = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const bool last = i == parts.size() - 1;
        const double value = last ? parts[i].toDouble(&ok) : double(parts[i].toUInt(&ok));
        if (!ok || value < 0 || !std::isfinite(value))
            return std::nullopt;
        if (i > 0 && value >= 60)
            return std::nullopt;
        total = total * 60 + value;
    }
    return total;
}

namespace {

void add(QList<PlaybackMarker> &out, const QString &id,
         const std::optional<LiveSummaryTimestamp> &time, const std::optional<QString> &label,
         const QColor &color)
{
    if (!time)
        return;
    const std::optional<double> start = seconds(time->start);
    if (!start || !label || label->isEmpty())
        return;
    const std::optional<double> candidate = seconds(time->end);
    const double end =
        candidate && *start < *candidate ? *candidate : *start + defaultLengthSeconds;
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
                add(out, QStringLiteral("action-%1").arg(k++), bullet.metadata->timestamp,
                    bullet.text, actionColor());
            }
        }
    std::stable_sort(out.begin(), out.end(), [](const PlaybackMarker &a, const PlaybackMarker &b) {
        return a.start < b.start;
    });
    return out;
}

} // namespace PlaybackMarkers
