/*
 * Turns upcoming entries into finished rows, so that answering a view takes no more than a stored
 * value, with the title and detail passed through `Kit::rowText`. setEntries cuts the list, builds
 * every row through rowFor and compares the result with the rows already there, which decides
 * between a reset and single row updates. The entries are kept beside the rows, in the same order,
 * so that entry can give back the full record behind a row's id.
 */
#include "UpcomingListModel.h"

#include "Look/Tokens.h"
#include "MivraMeetingDisplay/PlatformColors.h"
#include "MivraMeetingSettings/MeetingListLogic.h"
#include "MivraMeetingSettings/MeetingSettings.h"
#include "UI/Kit/Logic/TextHelpers.h"

using namespace HomeRules;

UpcomingListModel::UpcomingListModel(QObject *parent) : QAbstractListModel(parent) {}

int UpcomingListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UpcomingListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index of another model or past the last row, so the lookup below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case EntryIdRole:
        return row.entryId;
    case KindRole:
        return QVariant::fromValue(row.kind);
    case TitleRole:
        return Kit::rowText(row.title);
    case AccessLevelRole:
        return row.accessLevel;
    case DetailRole:
        return Kit::rowText(row.detail);
    case PlatformColorRole:
        return row.platformColor;
    case RecurringRole:
        return row.recurring;
    case DotShownRole:
        return row.dotShown;
    case DotColorRole:
        return row.dotColor;
    case DotTipRole:
        return row.dotTip;
    case LinkedUriIdRole:
        return row.linkedUriId;
    case OpensMeetingRole:
        return row.opensMeeting;
    default:
        return {};
    }
}

QHash<int, QByteArray> UpcomingListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {AccessLevelRole, "accessLevel"},
            {DetailRole, "detail"},
            {PlatformColorRole, "platformColor"},
            {RecurringRole, "recurring"},
            {DotShownRole, "dotShown"},
            {DotColorRole, "dotColor"},
            {DotTipRole, "dotTip"},
            {LinkedUriIdRole, "linkedUriId"},
            {OpensMeetingRole, "opensMeeting"}};
}

UpcomingListModel::Row UpcomingListModel::rowFor(const UpcomingEntry &entry, bool teamRecordVideo,
                                                 const QString &teamLanguage)
{
    Row row;
    row.entryId = entry.id();
    if (entry.isEvent()) {
        const CalendarEvent &event = entry.event();
        row.kind = EntryKind::Event;
        row.title = event.displayTitle();
        row.accessLevel = event.reviewAccessLevel.value_or(QString());
        // An event without a start keeps its row, with an empty detail.
        row.detail = event.start ? upcomingTime(event.start->date()) : QString();
        row.platformColor = Look::color(MeetingDisplay::eventPlatformColor(event.meetingPlatform));
        row.recurring = event.isRecurring;
        row.dotShown = CalendarEventPresentation::showsBotScheduled(event.status, event.confirmed,
                                                                    event.reviewStatus);
        row.dotColor = Look::color(Look::Pelto::green);
        row.dotTip = QStringLiteral("mivra scheduled");
        // An event that links a meeting opens it (a deleted one shows as such, with its restore).
        row.linkedUriId = event.reviewUriId.value_or(QString());
        row.opensMeeting =
            upcomingEventRowAction(event.reviewUriId, event.reviewStatus.value_or(QString())) ==
            UpcomingEventRowAction::meeting;
        return row;
    }
    const Review &review = entry.review();
    row.kind = EntryKind::Review;
    // A meeting row leaves `recurring` and `linkedUriId` at their defaults; only events fill them.
    row.opensMeeting =
        upcomingReviewRowAction(rawValue(review.status)) == UpcomingReviewRowAction::meeting;
    row.title = review.displayTitle();
    row.accessLevel = review.accessLevel.value_or(QString());
    QStringList pieces;
    if (review.callAt)
        pieces << upcomingTime(review.callAt->date());
    // The meeting's own setting wins, even when it is false; the team's default counts only when
    // the meeting has none.
    const bool video = review.recordVideo.value_or(teamRecordVideo);
    pieces << label(meetingRecordingMode(video), video);
    const QString code = review.language.value_or(teamLanguage);
    // A code without a known name is shown in capitals, so an unknown "xx" reads "XX". With a call
    // time the detail has three pieces, without one it has two.
    pieces << languageName(code).value_or(code.toUpper());
    row.detail = pieces.join(QStringLiteral(" \u00B7 "));
    row.platformColor = Look::color(MeetingDisplay::reviewPlatformColor(review.callUrl));
    row.dotShown = true;
    const bool inCall = review.status == ReviewStatus::inCall;
    row.dotColor = Look::color(inCall ? Look::Pelto::red : Look::Pelto::green);
    row.dotTip = inCall ? QStringLiteral("Bot in call") : QStringLiteral("Bot scheduled");
    return row;
}

void UpcomingListModel::setEntries(const QList<UpcomingEntry> &entries, bool teamRecordVideo,
                                   const QString &teamLanguage)
{
    const QList<UpcomingEntry> shown = entries.mid(0, kShownUpcoming);
    QList<Row> rows;
    for (const UpcomingEntry &entry : shown)
        rows.push_back(rowFor(entry, teamRecordVideo, teamLanguage));
    // Replaced even when no row changes, because a record can differ in fields that no row shows
    // and entry must return the latest one.
    m_entries = shown;
    // Rows are matched by id and position. Going from A, B to B, A or to A, C resets the model; A,
    // B with a new title for B keeps the rows in place and announces row 1 alone.
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].entryId == m_rows[i].entryId;
    if (!sameIds) {
        beginResetModel();
        // The swap has to happen between the begin and end calls, since views drop their indexes
        // at the first and read the new count after the second.
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == m_rows[i])) {
            // Stored before the signal, because a view may read the row back while handling it.
            m_rows[i] = rows[i];
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
}

// Searches only the entries shown, so one cut off by the limit or gone since the last refresh
// gives nothing. The result is a copy that outlives the next setEntries.
std::optional<UpcomingEntry> UpcomingListModel::entry(const QString &entryId) const
{
    for (const UpcomingEntry &entry : m_entries) {
        if (entry.id() == entryId)
            return entry;
    }
    return std::nullopt;
}
