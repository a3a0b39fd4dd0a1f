/*
 * Works out the live meeting screen's sizes, texts and yes-or-no answers from the arguments alone;
 * nothing is kept between calls, though the title prefix also reads the machine's time zone. The
 * laid-out main column and a dragged divider take their ceiling from the same upperBound, so both
 * leave the transcript the same room. Bar heights build on waveformAmplitude, and speaker names
 * come from lookups the caller passes in.
 */
#include "LiveMeetingRules.h"

#include "API/Models/LiveSummary.h"
#include "API/Models/Speakers.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/LocaleDates.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace LiveMeetingRules {

namespace {

// The ceiling leaves the transcript its minimum until that would push the main column under its
// floor: 1000 available gives 610, while 600 gives 280 rather than 210.
double upperBound(double available)
{
    return available - transcriptMinimumWidth > mainPaneFloor ? available - transcriptMinimumWidth
                                                              : mainPaneFloor;
}

} // namespace

// With an area of 1005 and a fraction of 0.7, 1000 is available, the proposal is 700 and the
// ceiling cuts it to 610. An area of 1505 proposes 1050, under its ceiling of 1110, and keeps it.
double mainPaneWidth(double areaWidth, double fraction)
{
    const double available = areaWidth - dividerWidth;
    // Keeps the proposal positive when the area is no wider than the divider.
    const double scale = std::max(available, 1.0);
    const double proposal = std::max(scale * fraction, scale * 0.3);
    // Never under the 280 its header, tabs and control bar are laid out for (30 % of a small
    // split, as beside the Ask dock, is less), where the area has that much.
    return std::max(std::min(upperBound(available), proposal), std::min(mainPaneFloor, available));
}

double dragFraction(double areaX, double areaWidth, double pointerX)
{
    const double available = areaWidth - dividerWidth;
    // The first case avoids dividing by zero or a negative width. Elsewhere the ceiling's share
    // never drops below 280 / 670, about 0.42, so it cannot conflict with the lower limit of 0.3;
    // 1000 available gives 0.61.
    const double largest = available <= 1
                               ? defaultFraction
                               : std::min(defaultFraction, upperBound(available) / available);
    const double raw = areaWidth > 1 ? (pointerX - areaX) / areaWidth : pointerX - areaX;
    return std::min(largest, std::max(raw, 0.3));
}

bool insightsFitBeside(double screenWidth)
{
    // The 1 is the sidebar's rule. The sum comes to 894, the narrowest screen that fits: 894 - 288
    // - 1 = 605 = 5 + 280 + 320.
    return screenWidth - insightsWidth - 1 >=
           dividerWidth + mainPaneFloor + transcriptFloorBesideInsights;
}

double waveformWidth(double barWidth)
{
    return std::min(std::max(0.24 * barWidth, 160.0), 240.0);
}

double waveformOrigin(double canvasWidth)
{
    // 44 bars 2 wide at a pitch of 5 span 217.
    return std::max((canvasWidth - 217) / 2, 0.0);
}

double waveformAmplitude(double level)
{
    // NaN counts as silence too.
    if (!(level > 0))
        return 0.12;
    // Maps 0 to 1 onto 0.12 to 1, so a level of 0.5 gives 0.56; louder input is capped.
    return std::min(level, 1.0) * 0.88 + 0.12;
}

double waveformBarHeight(double level, bool active, double seconds, int index)
{
    if (!active)
        return 2;
    // Two sines of different speed and phase step keep neighbouring bars out of unison. Their sum
    // lies between -2 and 2, so the wave stays between 0 and 1.
    const double wave =
        0.5 + 0.25 * (std::sin(6 * seconds + 0.5 * index) + std::sin(9 * seconds + 0.29 * index));
    // At full level a bar swings between 4.9 and 14. At silence the peak is 0.12 * 14 = 1.68, so
    // the minimum of 2 holds each bar still.
    return std::max(waveformAmplitude(level) * (0.35 + 0.65 * wave) * 14, 2.0);
}

QString sessionTitle(const QString &attachedMeetingTitle, const QString &title)
{
    // Trimming serves only the blank test; the title is returned with its own spaces.
    if (!attachedMeetingTitle.trimmed().isEmpty())
        return attachedMeetingTitle;
    if (!title.isEmpty())
        return title;
    return QStringLiteral("Untitled meeting");
}

QString titlePrefix(const QDateTime &startedAt)
{
    const QDateTime local = startedAt.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so the hours and minutes come from the absolute offset:
    // -12600 seconds is 210 minutes, written "-03:30".
    const int minutes = std::abs(offset) / 60;
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm")) +
           QStringLiteral(" %1%2:%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString startedDate(const QDateTime &local, const QLocale &locale)
{
    return Kit::dateTimeFromSkeleton(local, QStringLiteral("EEEMMMdjmm"), locale);
}

QString aiStatusLabel(bool generating, const std::optional<QDateTime> &updatedAt,
                      const QDateTime &now)
{
    if (generating)
        return QStringLiteral("Updating…");
    if (!updatedAt || !updatedAt->isValid())
        return QStringLiteral("Live summary");
    // Whole seconds only, so 9.9 s still reads as just now, and so does an update time ahead of
    // `now`, which gives a negative count.
    const qint64 seconds = updatedAt->msecsTo(now) / 1000; // toward zero
    if (seconds <= 9)
        return QStringLiteral("Updated just now");
    return QStringLiteral("Updated ") + Kit::formatDuration(seconds) + QStringLiteral(" ago");
}

std::optional<QUrl> joinLink(const QString &callUrl)
{
    const QString trimmed = callUrl.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!Kit::isWebLink(url))
        return std::nullopt;
    return url;
}

bool synced(double uploadedBytes, double recordedBytes)
{
    // With nothing recorded there is no ratio to take, and the upload does not count as caught up.
    if (recordedBytes <= 0)
        return false;
    return uploadedBytes / recordedBytes >= 0.995;
}

QStringList heardSpeakers(const QList<TranscriptSegment> &segments,
                          const std::function<QString(const QString &)> &nameForCode,
                          const std::function<QString(std::optional<double>)> &nameAt)
{
    QStringList names;
    QSet<QString> seen;
    for (const TranscriptSegment &segment : segments) {
        const QString code = segment.speaker.value_or(QString()).trimmed();
        const QString name = code.isEmpty() ? nameAt(segment.startSeconds) : nameForCode(code);
        // Duplicates are judged by name, not code, so two codes that resolve to one name are
        // listed once. A speaker without a name is left out.
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        names.append(name);
    }
    return names;
}

bool hasSpeakerAnalytics(const QList<SpeakerStat> &speakers)
{
    // Any number the service computed, 0 included; a line count alone is none.
    return std::any_of(speakers.begin(), speakers.end(), [](const SpeakerStat &s) {
        return s.wpm || s.talkTimePercent || s.totalWords || s.totalDuration;
    });
}

} // namespace LiveMeetingRules
