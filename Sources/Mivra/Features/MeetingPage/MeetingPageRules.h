#pragma once

// The meeting page's small decisions, kept apart from the model so they can be table-tested:
// how the page splits its width, where a jump to a time scrolls the transcript, what the header
// and the toolbar show. Pure functions over records and plain values.

#include "API/Models/LiveSummary.h"
#include "API/Models/Review.h"
#include "API/Models/ReviewDetail.h"
#include "MeetingPageTypes.h"
#include "MivraMeetingSettings/RecordingAvailability.h"
#include "Transcript/TranscriptGroups.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <optional>

namespace MeetingPageRules {

// ---- Layout

// How the area right of the insights sidebar (`width` wide) is split.
struct PaneLayout {
    enum class Side { Transcript, Rail, None };
    Side side = Side::None;
    double mainWidth = 0;
};
// The Ask dock's rail replaces the transcript pane while it is open (not in fullscreen); below
// 690 points, or in fullscreen, the main pane takes the whole width.
PaneLayout paneLayout(double width, double leftFraction, bool askDockOpen, bool fullscreen);
// The main pane's width beside the transcript pane: the fraction of the width less the divider,
// at least 30 % and at least 280 points, always leaving 390 points to the transcript while the
// main pane keeps more than 280.
double mainPaneWidth(double width, double leftFraction);
// The fraction a divider drag to `x` (from the area's left edge) asks for: within 0.3 and the
// largest fraction that leaves the transcript its 390 points, never above 0.7.
double dragFraction(double x, double width);
// Whether a page `width` wide has room for the open insights sidebar (288 points and its rule)
// beside a main pane of at least 280 points at the widest split; always in fullscreen, which
// shows no sidebar.
bool insightsFitBeside(double width, bool askDockOpen, bool fullscreen);

// The group a jump to `seconds` scrolls to: the last one starting at or before it (a group
// without a start counts as 0), else the first; none without groups.
std::optional<QString> scrollTargetFor(const TranscriptGroups &groups, double seconds);

// ---- Header

// "Tue, 04 Mar 2025 15:05 +01:00": English and 24-hour whatever the locale.
QString titlePrefix(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The meta row's date in `locale`: weekday, month, day, then the hour and minute in the locale's
// short time form ("Tue, Mar 4, 3:05 PM"). Seconds are never shown, also where the locale's
// short form has them (the C/POSIX locale: "15:05", not "15:05:00").
QString metaDate(const QDateTime &local, const QLocale &locale);
// The title the title row shows: the edited or loaded title when there is one (even empty), else
// the listed one, trimmed; "Untitled" when nothing is left.
QString shownTitle(const std::optional<QString> &current, const std::optional<QString> &listed);
// Whether a title draft may be saved: something besides blanks and tabs.
bool titleDraftSavable(const QString &draft);
// An address the user may be sent to from the page: http or https with a host.
std::optional<QUrl> externalUrl(const QString &text);
// What the header rows and the toolbar's join button show of the `listed` meeting: the loaded
// `detail`'s status, date, title, owner and recording over the listing's, the title being edited
// over both; the meta row's date in `locale`. The breadcrumb keeps the listed title. The overlay
// button follows the live meeting, which this leaves to the caller.
MeetingHeader header(const Review &listed, const std::optional<ReviewDetail> &detail,
                     const std::optional<QString> &editedTitle, const QLocale &locale = QLocale());

// ---- Toolbar

// The call link the join button opens: the detail's, else the listed meeting's, shown only for
// the statuses that accept joining and only when it is an http(s) address.
std::optional<QUrl> joinUrl(const std::optional<QString> &detailCallUrl,
                            const std::optional<QString> &listedCallUrl, ReviewStatus status);
// The same for the `listed` meeting and its loaded `detail` (none before it loads).
std::optional<QUrl> joinUrl(const Review &listed, const std::optional<ReviewDetail> &detail);

// The summary as plain text: the overview lines, then per section an empty line and its
// heading, and "• " with each bullet's text. None when there is nothing to copy.
std::optional<QString> summaryText(const std::optional<LiveSummaryContent> &summary);

// ---- Main pane

// What the main pane shows of the recording: the notice about it (empty: none), the video row and
// the playback bar.
struct RecordingRows {
    QString notice;
    bool videoRow = false;
    bool playbackBar = false;
    bool operator==(const RecordingRows &) const = default;
};
// A recording still processing or failed shows its notice, never the video; the video row needs
// the video shown, a selected video file and a playable state; the bar needs a playable selection
// with the player loading or ready (`playerActive`), whether or not the video is shown.
RecordingRows recordingRows(std::optional<RecordingAvailability> availability, bool selectedIsVideo,
                            bool canPlay, bool showVideo, bool playerActive);

} // namespace MeetingPageRules
