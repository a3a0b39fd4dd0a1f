#include "UI/MeetingPickers/PickerRules.h"

#include "Look/Colors.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString separator = u" \u00B7 "_s;

// A person's name on a row; a person without names or e-mail reads "Unknown".
QString personTitle(const Person &person)
{
    const QString name = person.displayName();
    return name.trimmed().isEmpty() ? u"Unknown"_s : name;
}

std::optional<QString> personInitials(const Person &person)
{
    return Look::initialsFor(person.firstName.value_or(QString()),
                             person.lastName.value_or(QString()), person.email.value_or(QString()));
}

} // namespace

PickerListRow PickerRow::shown() const
{
    return PickerListRow{id,
                         title,
                         subtitle,
                         pictureUrl.value_or(QString()),
                         initials.has_value(),
                         initials.value_or(QString()),
                         icon,
                         selected,
                         badge.value_or(QString()),
                         enabled,
                         dimmed};
}

// ---- Placement

QPointF DropdownPlacement::cardOrigin(const QRectF &button, double pageWidth, double cardWidth)
{
    const double x =
        std::min(std::max(button.left(), 8.0), std::max(pageWidth - cardWidth - 8, 8.0));
    return {x, button.bottom() + 4};
}

// ---- Styles

const QList<StyleGroup> &SummaryStyles::groups()
{
    static const QList<StyleGroup> all{
        {u"Default"_s, {{u"General Summary"_s, u"general"_s}}},
        {u"Internal"_s,
         {{u"1:1"_s, u"1-1"_s},
          {u"Team Meeting"_s, u"tm"_s},
          {u"Standup"_s, u"standup"_s},
          {u"Interview"_s, u"interview"_s},
          {u"Job Interview"_s, u"job-interview"_s},
          {u"Presentation"_s, u"presentation"_s}}},
        {u"External"_s, {{u"Sales Call"_s, u"sales-call"_s}}},
    };
    return all;
}

QList<StyleGroup> SummaryStyles::filtered(const QString &query, Search search)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return groups();
    QList<StyleGroup> out;
    for (const StyleGroup &group : groups()) {
        StyleGroup kept{group.name, {}};
        for (const StyleItem &item : group.items)
            if (item.label.toLower().contains(q) ||
                (search == Search::LabelsAndValues && item.value.toLower().contains(q)))
                kept.items.append(item);
        if (!kept.items.isEmpty())
            out.append(kept);
    }
    return out;
}

QString SummaryStyles::labelFor(const QString &value)
{
    for (const StyleGroup &group : groups())
        for (const StyleItem &item : group.items)
            if (item.value == value)
                return item.label;
    return u"General Summary"_s;
}

bool SummaryStyles::canChange(ReviewStatus status, bool viewingPinnedVersion)
{
    switch (status) {
    case ReviewStatus::recorded:
    case ReviewStatus::transcribing:
    case ReviewStatus::transcribed:
    case ReviewStatus::analyzing:
    case ReviewStatus::failed:
        return false;
    default:
        return viewingPinnedVersion;
    }
}

// ---- Recordings

QList<ReviewRecording> RecordingRows::visible(const std::optional<ReviewDetail> &detail)
{
    QList<ReviewRecording> out;
    if (!detail)
        return out;
    for (const ReviewRecording &r : detail->recordings)
        if (r.status != u"discarded"_s)
            out.append(r);
    return out;
}

int RecordingRows::usableCount(const std::optional<ReviewDetail> &detail)
{
    if (!detail)
        return 0;
    return int(std::count_if(detail->recordings.begin(), detail->recordings.end(),
                             [](const ReviewRecording &r) { return r.status == u"recorded"_s; }));
}

QString RecordingRows::lengthText(std::optional<qint64> seconds)
{
    if (!seconds || *seconds < 1)
        return {};
    const qint64 minutes = std::max<qint64>(1, std::llround(double(*seconds) / 60.0));
    if (minutes > 59)
        return u"%1h %2m"_s.arg(minutes / 60).arg(minutes % 60);
    return u"%1 min"_s.arg(minutes);
}

QString RecordingRows::subtitle(const ReviewRecording &recording)
{
    QStringList parts{recording.sourceLabel()};
    if (const QString length = lengthText(recording.durationSeconds); !length.isEmpty())
        parts.append(length);
    if (recording.processingState == u"processing"_s)
        parts.append(u"Processing"_s);
    else if (recording.processingState == u"unprocessed"_s)
        parts.append(u"Process recording"_s);
    else if (recording.processingState == u"failed"_s)
        parts.append(u"Unavailable"_s);
    return parts.join(separator);
}

QString RecordingRows::icon(const QString &source)
{
    if (source == u"bot"_s)
        return u"notebook-pen"_s;
    if (source == u"macos"_s)
        return u"laptop"_s;
    if (source == u"extension"_s)
        return u"chrome"_s;
    return u"audio-lines"_s;
}

QList<PickerRow> RecordingRows::rows(const std::optional<ReviewDetail> &detail,
                                     const std::optional<QString> &selectingId)
{
    QList<PickerRow> out;
    for (const ReviewRecording &r : visible(detail)) {
        const bool primary = detail->primaryRecordingId && *detail->primaryRecordingId == r.id;
        const bool failed = r.processingState == u"failed"_s || r.status == u"failed"_s;
        PickerRow row;
        row.id = r.id;
        row.title = r.user ? personTitle(*r.user) : r.sourceLabel();
        row.subtitle = subtitle(r);
        if (r.user) {
            row.pictureUrl = r.user->pictureUrl;
            row.initials = personInitials(*r.user);
        }
        row.icon = icon(r.source);
        row.selected = primary;
        if (primary)
            row.badge = u"Primary"_s;
        row.enabled = !(primary || failed || !detail->canEdit ||
                        r.processingState == u"processing"_s || selectingId.has_value());
        row.dimmed = failed;
        out.append(row);
    }
    return out;
}

// ---- Versions

namespace {

// The versions' order from the oldest: undated ones first, then by date.
bool olderVersion(const MeetingVersion &a, const MeetingVersion &b)
{
    if (!a.createdAt || !b.createdAt)
        return !a.createdAt && b.createdAt;
    return *a.createdAt < *b.createdAt;
}

} // namespace

QList<NumberedVersion> VersionRows::numbered(const QList<MeetingVersion> &versions)
{
    QList<MeetingVersion> sorted = versions;
    std::stable_sort(sorted.begin(), sorted.end(), olderVersion);
    QList<NumberedVersion> out;
    for (qsizetype i = sorted.size() - 1; i >= 0; --i)
        out.append(NumberedVersion{int(i + 1), sorted.at(i)});
    return out;
}

VersionRows::Recorder VersionRows::recorder(const std::optional<ReviewDetail> &detail,
                                            const Review &review)
{
    Recorder out;
    const QList<ReviewCapture> &captures = detail ? detail->captures : review.captures;
    const ReviewCapture *first = nullptr;
    for (const ReviewCapture &c : captures) {
        if (c.status != u"recorded"_s && c.status != u"recording"_s)
            continue;
        if (c.isPrimary) {
            first = &c;
            break;
        }
        if (!first)
            first = &c;
    }
    if (first)
        out.capture = *first;

    const std::optional<QString> channel =
        detail && detail->recordedVia ? detail->recordedVia : review.recordedVia;
    if (out.capture && out.capture->user)
        out.person = out.capture->user;
    else if (channel != u"bot"_s)
        out.person = detail && detail->owner ? detail->owner : review.owner;

    const std::optional<QString> source =
        out.capture ? std::optional<QString>(out.capture->source) : channel;
    if (source == u"bot"_s)
        out.label = u"mivra Notetaker"_s;
    else if (!out.capture)
        out.label = u"Recording"_s;
    else
        out.label = captureSourceLabel(*source);
    out.icon = RecordingRows::icon(source.value_or(QString()));
    return out;
}

QString VersionRows::dateText(const QDateTime &date)
{
    return QLocale::c().toString(date.toLocalTime(), u"MMM d, h:mm AP"_s);
}

QString VersionRows::subtitle(const NumberedVersion &version, int count, const Recorder &recorder)
{
    QStringList parts;
    if (recorder.person)
        parts.append(recorder.label);
    parts.append(u"Version %1"_s.arg(version.number));
    parts.append(version.version.createdAt ? dateText(*version.version.createdAt) : u"Original"_s);
    if (version.number == count)
        parts.append(u"Latest"_s);
    return parts.join(separator);
}

QList<PickerRow> VersionRows::rows(const QList<MeetingVersion> &versions,
                                   const std::optional<QString> &selectedId,
                                   const std::optional<QString> &pinnedId, const Recorder &recorder)
{
    QList<PickerRow> out;
    const int count = int(versions.size());
    for (const NumberedVersion &n : numbered(versions)) {
        PickerRow row;
        row.id = n.version.id;
        row.title = recorder.person ? personTitle(*recorder.person) : recorder.label;
        row.subtitle = subtitle(n, count, recorder);
        if (recorder.person) {
            row.pictureUrl = recorder.person->pictureUrl;
            row.initials = personInitials(*recorder.person);
        }
        row.icon = recorder.icon;
        row.selected = selectedId && *selectedId == n.version.id;
        if (pinnedId && *pinnedId == n.version.id)
            row.badge = u"Pinned"_s;
        out.append(row);
    }
    return out;
}

std::optional<int> VersionRows::number(const QList<MeetingVersion> &versions, const QString &id)
{
    // Equal versions keep their order: the one at `i` comes before the one at `j` (i != j).
    const auto comesBefore = [&versions](qsizetype i, qsizetype j) {
        const MeetingVersion &a = versions.at(i), &b = versions.at(j);
        return olderVersion(a, b) || (!olderVersion(b, a) && i < j);
    };
    // An id listed twice has the newer number, as the newest-first rows find it first.
    qsizetype place = -1;
    for (qsizetype i = 0; i < versions.size(); ++i)
        if (versions.at(i).id == id && (place < 0 || comesBefore(place, i)))
            place = i;
    if (place < 0)
        return std::nullopt;
    int before = 0;
    for (qsizetype i = 0; i < versions.size(); ++i)
        before += i != place && comesBefore(i, place);
    return before + 1;
}

QString VersionRows::buttonLabel(const QList<MeetingVersion> &versions,
                                 const std::optional<QString> &selectedId)
{
    if (!selectedId)
        return u"Versions"_s;
    if (const std::optional<int> n = number(versions, *selectedId))
        return u"Version %1"_s.arg(*n);
    return u"Versions"_s;
}
