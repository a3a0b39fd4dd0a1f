#pragma once

// The live meeting screen's small rules: the split between the main column and the transcript,
// the room for the insights beside them, the control bar's waveform, the header's texts and the
// join link, the sync chip, and who was heard so far. Free functions over plain values (a fixed
// clock where time matters).

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "UI/Kit/Motion.h"
#include <cmath>
#include <functional>
#include <optional>

struct SpeakerStat;
struct TranscriptSegment;

namespace LiveMeetingRules {

inline constexpr double dividerWidth = 5;
inline constexpr double transcriptMinimumWidth = 390;
inline constexpr double mainPaneFloor = 280;
inline constexpr double defaultFraction = 0.7;
inline constexpr double insightsWidth = 288;
inline constexpr double insightsRailWidth = 48;
// The least the transcript keeps beside the open sidebar: where the split is narrower than the
// main column's 280 and the transcript's 390, the transcript gives up to 70 of its 390 first.
inline constexpr double transcriptFloorBesideInsights = 320;

// The main column's width in a split area `areaWidth` wide at `fraction`: at least 30 % of it,
// never more than leaves the transcript its 390 (held at 280 when even that is too much), and
// never under 280 while the area has that much.
double mainPaneWidth(double areaWidth, double fraction);
// The split fraction for a divider dragged to `pointerX` over an area starting at `areaX`,
// between 0.3 and the largest share the width rule allows (never above 0.7).
double dragFraction(double areaX, double areaWidth, double pointerX);

// The speaker cards listed at most; a note counts the rest.
inline constexpr int speakerCardsListed = 20;
// The summary's sections made at first, and again each time the view comes near the last.
inline constexpr int summarySectionsStretch = 5;
// The action items the summary's box lists at most; a note counts the rest.
inline constexpr int summaryActionsListed = 20;

// Whether a screen `screenWidth` wide has room for the open insights sidebar (and its rule)
// beside a split that keeps the main column's 280 and the transcript at least 320 (the default
// window with the app's sidebar open has). Narrower, the sidebar holds its place as its rail
// and opens over the columns.
bool insightsFitBeside(double screenWidth);

// The control bar's waveform: its width in a bar `barWidth` wide, where its 44 bars start in a
// canvas `canvasWidth` wide, the amplitude of a level, and bar `index`'s height at `seconds`.
inline constexpr int waveformBars = 44;
double waveformWidth(double barWidth);
double waveformOrigin(double canvasWidth);
double waveformAmplitude(double level);
double waveformBarHeight(double level, bool active, double seconds, int index);

// The meeting's name in the title: the attached meeting's title unless blank, else the recorder's
// title, else "Untitled meeting".
QString sessionTitle(const QString &attachedMeetingTitle, const QString &title);
// "EEE, dd MMM yyyy HH:mm xxx" of the start in local time, fixed English.
QString titlePrefix(const QDateTime &startedAt);
// When the recording started: abbreviated weekday and month, day, hour and minute in the order
// and with the separators of `locale` ("Tue, Mar 4, 2:05 PM" in US English, "Tue, 4 Mar, 14:05"
// in British English, "Di., 4. März, 14:05" in German, "3月4日(火) 14:05" in Japanese).
QString startedDate(const QDateTime &local, const QLocale &locale);
// The status chip's text: "Updating…" while generating, "Live summary" before any update, then
// "Updated just now" up to 9 s after it, else "Updated <duration> ago".
QString aiStatusLabel(bool generating, const std::optional<QDateTime> &updatedAt,
                      const QDateTime &now);
// The call link the "Join" button opens: the trimmed link when it is an http or https address,
// else none (the button is not shown).
std::optional<QUrl> joinLink(const QString &callUrl);
// Whether the upload has caught up: 99.5 % of the recorded bytes are uploaded.
bool synced(double uploadedBytes, double recordedBytes);

// The names heard so far, in order of first appearance: each final line's speaker (named by
// `nameForCode`) or, without one, who the recorder heard at its start (`nameAt`).
QStringList heardSpeakers(const QList<TranscriptSegment> &segments,
                          const std::function<QString(const QString &)> &nameForCode,
                          const std::function<QString(std::optional<double>)> &nameAt);
// Whether any speaker carries a number for a statistics card (words per minute, share of talk
// time, words or duration, 0 included); a line count alone does not.
bool hasSpeakerAnalytics(const QList<SpeakerStat> &speakers);
} // namespace LiveMeetingRules

// QML's access to the layout's and the waveform's rules.
class LiveMeetingFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int waveformBars READ waveformBars CONSTANT)
    Q_PROPERTY(double insightsWidth READ insightsWidth CONSTANT)
    Q_PROPERTY(double insightsRailWidth READ insightsRailWidth CONSTANT)
public:
    using QObject::QObject;
    int waveformBars() const { return LiveMeetingRules::waveformBars; }
    double insightsWidth() const { return LiveMeetingRules::insightsWidth; }
    double insightsRailWidth() const { return LiveMeetingRules::insightsRailWidth; }
    Q_INVOKABLE static bool insightsFitBeside(double screenWidth)
    {
        return LiveMeetingRules::insightsFitBeside(screenWidth);
    }
    Q_INVOKABLE static double waveformWidth(double barWidth)
    {
        return LiveMeetingRules::waveformWidth(barWidth);
    }
    Q_INVOKABLE static double waveformOrigin(double canvasWidth)
    {
        return LiveMeetingRules::waveformOrigin(canvasWidth);
    }
    Q_INVOKABLE static double barHeight(double level, bool active, double seconds, int index)
    {
        return LiveMeetingRules::waveformBarHeight(level, active, seconds, index);
    }
    // Where the syncing cloud is in its bob at `seconds`: 0 up and faded, 1 down and opaque, 0.57 s
    // each way, eased in and out.
    Q_INVOKABLE static double syncSwing(double seconds)
    {
        constexpr double half = 0.57;
        const double phase = std::fmod(std::fabs(seconds), 2 * half) / half;
        return Motion::eased(Motion::EaseInOut, phase <= 1 ? phase : 2 - phase);
    }
};
