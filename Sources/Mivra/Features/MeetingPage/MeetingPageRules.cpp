/*
 * Computes what the meeting page shows from the values passed in, keeping no state between calls.
 * The pane functions share one set of widths, so the fit test for the insights sidebar runs the
 * same layout that later places the panes. The header is assembled from the listed review and,
 * once loaded, its detail, field by field, with the join button decided by the same lookup that
 * yields the link.
 */
#include "MeetingPageRules.h"

#include "Look/Colors.h"
#include "MivraMeetingSettings/MeetingViewPolicy.h"
#include "MivraModelText/ModelText.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/LocaleDates.h"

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

// The Ask dock is tested before the width, so it leaves a rail even in a narrow area: 1000 wide
// gives 1000 - 48 - 1 = 951 for the main pane. Fullscreen overrides the dock and gives the main
// pane everything.
PaneLayout paneLayout(double width, double leftFraction, bool askDockOpen, bool fullscreen)
{
    if (askDockOpen && !fullscreen)
        return {PaneLayout::Side::Rail, std::max(0.0, width - railWidth - 1)};
    if (fullscreen || width < wideLayout)
        return {PaneLayout::Side::None, std::max(0.0, width)};
    return {PaneLayout::Side::Transcript, mainPaneWidth(width, leftFraction)};
}

// The transcript's 390 wins over the asked share: at width 1000 and share 0.7, 995 is left after
// the divider, 696.5 is wanted and 605 is given. At width 690 and share 0.3, the wanted 205.5 is
// raised to 280.
double mainPaneWidth(double width, double leftFraction)
{
    const double a = width - dividerWidth;
    const double s = a > 1 ? a : 1;
    const double largest =
        (a - transcriptMinimum > mainMinimum && a > 1) ? a - transcriptMinimum : mainMinimum;
    const double desired = std::max(s * leftFraction, s * 0.3);
    // Never under the 280 the pane is laid out for while the area has that much.
    return std::max(std::min(largest, desired), std::min(mainMinimum, a));
}

// Caps the share so that a drag stops where the transcript reaches its minimum: at width 1005 a
// drag to 900 asks for about 0.9 and gets 610 / 1000 = 0.61. The cap stays above 0.3 at every
// width, so the two clamps cannot conflict.
double dragFraction(double x, double width)
{
    const double a = width - dividerWidth;
    const double largest =
        a <= 1 ? 0.7 : std::min(std::max(a - transcriptMinimum, mainMinimum) / a, 0.7);
    const double f = width > 1 ? x / width : x;
    return std::min(std::max(f, 0.3), largest);
}

// The sidebar's width is taken off first and the rest is laid out as usual. That needs 569 in all
// with the dock closed (289 + 280), and 618 with it open, as the rail and its line take 49 more.
bool insightsFitBeside(double width, bool askDockOpen, bool fullscreen)
{
    constexpr double insightsWidth = 288 + 1;
    return fullscreen ||
           paneLayout(width - insightsWidth, 0.7, askDockOpen, false).mainWidth >= mainMinimum;
}

// Walks backwards to the last group started by then, which relies on the groups being in time
// order. With starts 0, 12 and 30, second 20 picks the group at 12; a time before the first start
// picks the first group.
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
    // The sign is kept apart so the division works on a positive number: -12600 seconds becomes
    // 210 minutes, shown as -03:30.
    const int minutes = std::abs(offset) / 60;
    const QString sign = offset < 0 ? u"-"_s : u"+"_s;
    return QLocale::c().toString(local, u"ddd, dd MMM yyyy HH:mm"_s) + u' ' + sign +
           u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString metaDate(const QDateTime &local, const QLocale &locale)
{
    return Kit::weekdayDateTime(local, false, locale);
}

QString shownTitle(const std::optional<QString> &current, const std::optional<QString> &listed)
{
    // A current title that is present but blank does not fall back to the listed one; it shows as
    // Untitled.
    const QString title = (current ? *current : listed.value_or(QString())).trimmed();
    return title.isEmpty() ? u"Untitled"_s : title;
}

bool titleDraftSavable(const QString &draft)
{
    return !ModelText::trimSpacesAndTabs(draft).isEmpty();
}

std::optional<QUrl> externalUrl(const QString &text)
{
    // Strict parsing leaves malformed text as an invalid URL, where Qt's tolerant default would
    // try to repair it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!Kit::isWebLink(url))
        return std::nullopt;
    return url;
}

MeetingHeader header(const Review &listed, const std::optional<ReviewDetail> &detail,
                     const std::optional<QString> &editedTitle, const QLocale &locale)
{
    MeetingHeader header;
    header.breadcrumbTitle = listed.displayTitle();
    header.isPrivate = listed.isPrivate();

    const std::optional<QDateTime> date = detail && detail->date() ? detail->date() : listed.date();
    // Without a date the prefix uses the present moment, while the meeting date text below stays
    // empty.
    header.titlePrefix = titlePrefix(date.value_or(QDateTime::currentDateTime()));
    if (date && date->isValid())
        header.meetingDateText = metaDate(date->toLocalTime(), locale);

    // An edited title wins even over a loaded detail; a detail without a title leaves the listed
    // one to be shown.
    const std::optional<QString> current = editedTitle ? editedTitle
                                           : detail    ? detail->title
                                                       : std::nullopt;
    header.shownTitle = shownTitle(current, listed.title);

    const std::optional<Person> owner = detail && detail->owner ? detail->owner : listed.owner;
    header.hasOwner = owner.has_value();
    if (owner) {
        header.ownerName = owner->displayName();
        header.ownerInitials = Look::initialsFor(owner->firstName.value_or(QString()),
                                                 owner->lastName.value_or(QString()),
                                                 owner->email.value_or(QString()));
        header.ownerPictureUrl = owner->pictureUrl.value_or(QString());
    }

    std::optional<QString> recorded;
    if (detail)
        recorded = recordedByLabel(detail->captures, detail->recordedVia, detail->owner);
    // The listed review is asked only when the detail is not loaded or yields no label.
    if (!recorded)
        recorded = recordedByLabel(listed.captures, listed.recordedVia, listed.owner);
    header.recordedBy = recorded.value_or(QString());
    const std::optional<QString> via =
        detail && detail->recordedVia ? detail->recordedVia : listed.recordedVia;
    header.fromExtension = via == u"extension"_s;

    header.showJoinButton = joinUrl(listed, detail).has_value();
    return header;
}

std::optional<QUrl> joinUrl(const Review &listed, const std::optional<ReviewDetail> &detail)
{
    return joinUrl(detail ? detail->callUrl : std::nullopt, listed.callUrl,
                   detail ? detail->status : listed.status);
}

std::optional<QUrl> joinUrl(const std::optional<QString> &detailCallUrl,
                            const std::optional<QString> &listedCallUrl, ReviewStatus status)
{
    // A detail link that is present but empty still hides the listed one, so no join link results.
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
        // Bullets under a missing or empty heading still follow, without the blank line that sets
        // a heading apart.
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

RecordingRows recordingRows(std::optional<RecordingAvailability> availability, bool selectedIsVideo,
                            bool canPlay, bool showVideo, bool playerActive)
{
    RecordingRows rows;
    rows.notice = RecordingAvailabilityPolicy::message(availability).value_or(QString());
    // The video row depends on the preference, the playback bar does not, so hiding the video
    // leaves the bar in place.
    rows.videoRow =
        showVideo && selectedIsVideo && RecordingAvailabilityPolicy::canPlay(availability);
    rows.playbackBar = canPlay && playerActive;
    return rows;
}

} // namespace MeetingPageRules
