#include "MeetingPageRules.h"

#include "MivraMeetingSettings/MeetingViewPolicy.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace MeetingPageRules {

namespace {
constexpr double dividerWidth = 5;
constexpr double transcriptMinimum = 390;
constexpr double mainMinimum = 280;
constexpr double wideLayout = 690;
constexpr double railWidth = 48;
} // namespace

PaneLayout paneLayout(double width, double leftFraction, bool askDockOpen, bool fullscreen)
{
    if (askDockOpen && !fullscreen)
        return {PaneLayout::Side::Rail, std::max(0.0, width - railWidth - 1)};
    if (fullscreen || width < wideLayout)
        return {PaneLayout::Side::None, std::max(0.0, width)};
    return {PaneLayout::Side::Transcript, mainPaneWidth(width, leftFraction)};
}

double mainPaneWidth(double width, double leftFraction)
{
    const double a = width - dividerWidth;
    const double s = a > 1 ? a : 1;
    const double largest =
        (a - transcriptMinimum > mainMinimum && a > 1) ? a - transcriptMinimum : mainMinimum;
    const double desired = std::max(s * leftFraction, s * 0.3);
    return std::min(largest, desired);
}

double dragFraction(double x, double width)
{
    const double a = width - dividerWidth;
    const double largest =
        a <= 1 ? 0.7 : std::min(std::max(a - transcriptMinimum, mainMinimum) / a, 0.7);
    const double f = width > 1 ? x / width : x;
    return std::min(std::max(f, 0.3), largest);
}

std::optional<QString> scrollTargetFor(const TranscriptGroups &groups, double seconds)
{
    if (groups.isEmpty())
        return std::nullopt;
    for (auto it = groups.crbegin(); it != groups.crend(); ++it) {
        if (it->start.value_or(0) <= seconds)
            return it->id;
    }
    return groups.first().id;
}

QString titlePrefix(const QDateTime &date, const QTimeZone &zone)
{
    const QDateTime local = date.toTimeZone(zone);
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    const QString sign = offset < 0 ? u"-"_s : u"+"_s;
    return QLocale::c().toString(local, u"ddd, dd MMM yyyy HH:mm"_s) + u' ' + sign +
           u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString shownTitle(const std::optional<QString> &current, const std::optional<QString> &listed)
{
    const QString title = (current ? *current : listed.value_or(QString())).trimmed();
    return title.isEmpty() ? u"Untitled"_s : title;
}

bool titleDraftSavable(const QString &draft)
{
    return std::any_of(draft.cbegin(), draft.cend(),
                       [](QChar c) { return c != u' ' && c != u'\t'; });
}

QUrl dashboardUrl(const QUrl &dashboard, const QString &uriId)
{
    QUrl url = dashboard;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    // The id is one encoded segment: a "/" or "?" in it stays part of the id.
    url.setPath(path + u"dashboard/meeting/"_s + QString::fromUtf8(QUrl::toPercentEncoding(uriId)),
                QUrl::TolerantMode);
    return url;
}

std::optional<QUrl> externalUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    return url;
}

const QList<StyleGroup> &styleGroups()
{
    static const QList<StyleGroup> groups{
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
    return groups;
}

QList<StyleGroup> filteredStyleGroups(const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return styleGroups();
    QList<StyleGroup> result;
    for (const StyleGroup &group : styleGroups()) {
        StyleGroup kept{group.name, {}};
        for (const StyleItem &item : group.items) {
            if (item.label.toLower().contains(q))
                kept.items << item;
        }
        if (!kept.items.isEmpty())
            result << kept;
    }
    return result;
}

QString styleLabel(const QString &value)
{
    for (const StyleGroup &group : styleGroups()) {
        for (const StyleItem &item : group.items) {
            if (item.value == value)
                return item.label;
        }
    }
    return u"General Summary"_s;
}

bool canChangeStyle(ReviewStatus status, bool viewingPinnedVersion)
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

int usableRecordingCount(const std::optional<ReviewDetail> &detail)
{
    if (!detail)
        return 0;
    return int(std::count_if(detail->recordings.cbegin(), detail->recordings.cend(),
                             [](const ReviewRecording &r) { return r.status == u"recorded"_s; }));
}

QList<NumberedVersion> numberedVersions(const QList<MeetingVersion> &versions)
{
    QList<MeetingVersion> sorted = versions;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MeetingVersion &a, const MeetingVersion &b) {
                         if (!a.createdAt || !b.createdAt)
                             return !a.createdAt && b.createdAt;
                         return *a.createdAt < *b.createdAt;
                     });
    QList<NumberedVersion> numbered;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        numbered.prepend({int(i + 1), sorted[i]});
    return numbered;
}

QString selectedVersionLabel(const std::optional<QString> &selectedId,
                             const QList<MeetingVersion> &versions)
{
    if (!selectedId)
        return u"Versions"_s;
    for (const NumberedVersion &n : numberedVersions(versions)) {
        if (n.version.id == *selectedId)
            return u"Version %1"_s.arg(n.number);
    }
    return u"Versions"_s;
}

std::optional<QUrl> joinUrl(const std::optional<QString> &detailCallUrl,
                            const std::optional<QString> &listedCallUrl, ReviewStatus status)
{
    const QString link = detailCallUrl ? *detailCallUrl : listedCallUrl.value_or(QString());
    if (!MeetingViewPolicy::showsJoin(ReviewStatuses::rawValue(status), !link.isEmpty()))
        return std::nullopt;
    return externalUrl(link);
}

std::optional<QString> summaryText(const std::optional<LiveSummaryContent> &summary)
{
    if (!summary)
        return std::nullopt;
    QStringList lines;
    if (summary->overview)
        lines << *summary->overview;
    for (const LiveSummarySection &section :
         summary->sections.value_or(QList<LiveSummarySection>{})) {
        if (section.heading && !section.heading->isEmpty())
            lines << QString() << *section.heading;
        for (const LiveSummaryBullet &bullet :
             section.bullets.value_or(QList<LiveSummaryBullet>{})) {
            if (bullet.text && !bullet.text->isEmpty())
                lines << u"• "_s + *bullet.text;
        }
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

} // namespace MeetingPageRules
