#pragma once

// The rules of the meeting page's toolbar dropdowns, free of views: where a card goes below its
// button, the summary styles and their search, and the rows of the recording and version lists.
// The models of the three pickers read these; tests read them as tables.

#include "API/Models/Review.h"
#include "API/Models/ReviewDetail.h"
#include "MeetingDetail/MeetingVersions.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A row of the recording or version list as the dropdown shows it: an avatar (a picture, else
// `initials`) when `hasAvatar`, else the `icon` tile; `badge` empty for none; a row that is not
// `choosable` is disabled.
class PickerListRow {
    Q_GADGET
    Q_PROPERTY(QString rowId MEMBER rowId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString pictureUrl MEMBER pictureUrl)
    Q_PROPERTY(bool hasAvatar MEMBER hasAvatar)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(bool choosable MEMBER choosable)
    Q_PROPERTY(bool dimmed MEMBER dimmed)
public:
    QString rowId;
    QString title;
    QString subtitle;
    QString pictureUrl;
    bool hasAvatar = false;
    QString initials;
    QString icon;
    bool selected = false;
    QString badge;
    bool choosable = true;
    bool dimmed = false;

    QString key() const { return rowId; }
    bool operator==(const PickerListRow &) const = default;
};

// One two-line row of the recording or version list (the one-line style rows are `StyleItem`s).
struct PickerRow {
    QString id;
    QString title;
    QString subtitle;
    std::optional<QString> pictureUrl;
    // Present: the row shows an avatar (picture, else these initials); absent: the icon tile.
    std::optional<QString> initials;
    QString icon;
    bool selected = false;
    std::optional<QString> badge;
    bool enabled = true;
    bool dimmed = false;

    PickerListRow shown() const;
};

namespace DropdownPlacement {

// Card widths of the three dropdowns.
constexpr double styleCardWidth = 320;
constexpr double listCardWidth = 340;

// The card's top-left corner in the page: its left edge follows the button's, at least 8 from the
// page's left edge and, where the page is wide enough, ending 8 before its right edge; its top 4
// below the button. A page narrower than the card keeps x = 8 and the card runs past the edge.
QPointF cardOrigin(const QRectF &button, double pageWidth, double cardWidth);

} // namespace DropdownPlacement

struct StyleItem {
    QString label;
    QString value;
};
struct StyleGroup {
    QString name;
    QList<StyleItem> items;
};

namespace SummaryStyles {

// The styles the meeting page offers, in named groups, in order.
const QList<StyleGroup> &groups();
// What a search looks at: the labels alone (the meeting page's picker), or the values too (the live
// screen's: "1-1" finds "1:1", "tm" finds "Team Meeting").
enum class Search { Labels, LabelsAndValues };
// The groups narrowed to the items whose label (and, when asked, value) contains the trimmed,
// lower-cased query (group names are never searched); a blank query gives every group; groups
// left empty are dropped.
QList<StyleGroup> filtered(const QString &query, Search search = Search::Labels);
// The label of the first item with this value; "General Summary" when none has it.
QString labelFor(const QString &value);
// Whether the style may change: never while the meeting is being processed or failed, and only
// while the version on show is the pinned one.
bool canChange(ReviewStatus status, bool viewingPinnedVersion);

} // namespace SummaryStyles

namespace RecordingRows {

// The recordings listed: all but the discarded ones, in the service's order.
QList<ReviewRecording> visible(const std::optional<ReviewDetail> &detail);
// The recordings whose status is exactly "recorded" (the button needs two of them).
int usableCount(const std::optional<ReviewDetail> &detail);
// "59 min", "1h 0m", ...; empty without a length or below one second.
QString lengthText(std::optional<qint64> seconds);
// Source label · length · processing state, the parts that apply.
QString subtitle(const ReviewRecording &recording);
// The icon of a recording source, shown by a recording or version row without a person.
QString icon(const QString &source);
// The rows, with what may be chosen: not the primary, not a failed or processing recording, not
// in a meeting the user may not edit, and nothing while a switch is in flight.
QList<PickerRow> rows(const std::optional<ReviewDetail> &detail,
                      const std::optional<QString> &selectingId);

} // namespace RecordingRows

struct NumberedVersion {
    int number = 0;
    MeetingVersion version;
};

namespace VersionRows {

// The versions numbered from the oldest (undated ones count as oldest; equal times keep their
// order), listed newest first.
QList<NumberedVersion> numbered(const QList<MeetingVersion> &versions);

// How the meeting was recorded, the same on every row.
struct Recorder {
    std::optional<ReviewCapture> capture;
    std::optional<Person> person;
    QString label;
    QString icon;
};
Recorder recorder(const std::optional<ReviewDetail> &detail, const Review &review);

// "Mar 5, 3:07 PM" in English whatever the user's locale, in local time.
QString dateText(const QDateTime &date);
// [source ·] Version n · date or "Original" [· Latest]
QString subtitle(const NumberedVersion &version, int count, const Recorder &recorder);
QList<PickerRow> rows(const QList<MeetingVersion> &versions,
                      const std::optional<QString> &selectedId,
                      const std::optional<QString> &pinnedId, const Recorder &recorder);
// The number `numbered` gives the version `id`, in time linear in the versions and copying none;
// none when no version has that id.
std::optional<int> number(const QList<MeetingVersion> &versions, const QString &id);
// The version button's text: "Version n" of the version on show, else "Versions".
QString buttonLabel(const QList<MeetingVersion> &versions,
                    const std::optional<QString> &selectedId);

} // namespace VersionRows
