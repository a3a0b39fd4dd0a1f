/*
 * Turns loaded meetings into the flat rows of the feed and moves the shown rows to each new state
 * in small steps. prepare() makes one shared item per meeting; setPrepared() installs them and
 * rebuilds the full grouped order with its ranks; visibleRows() walks that order through the
 * filter; apply() merges the outcome into m_rows by rank. setFilter() runs only the last two
 * steps, since ranks hold until the next load. A row points into m_items by index, so the two have
 * to change together.
 */
#include "FeedListModel.h"

#include "Models/WorkedApart.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QSet>

using namespace HomeRules;

FeedItem FeedItem::from(const Review &review)
{
    FeedItem item;
    item.review = review;
    item.date = review.date();
    item.ready = review.status == ReviewStatus::ready;
    item.title = meetingTitle(review.title);
    item.timeText = feedTime(item.date);
    const QString preview = review.previewLine().value_or(QString());
    // The preview is kept twice: in the row's form here and whole, case-folded, for searching, so
    // a search can match words the row does not show.
    item.preview = Kit::rowText(preview);
    item.searchTitle = review.displayTitle().toCaseFolded();
    item.searchPreview = preview.toCaseFolded();
    // Without an owner the folded name stays empty and matches no query that has text.
    if (review.owner)
        item.searchOwner = review.owner->displayName().toCaseFolded();
    item.recordedBy =
        recordedByLabel(review.captures, review.recordedVia, review.owner).value_or(QString());
    item.statusWire = item.ready ? QString() : ReviewStatuses::rawValue(review.status);
    item.extension = review.recordedVia == QStringLiteral("extension");
    const Kit::AvatarStack stack =
        Kit::avatarStack(speakerPeople(review), Kit::meetingsSpeakerStyle());
    item.speakers = stack.shown;
    item.hiddenSpeakers = stack.hiddenCount;
    item.speakerNames = stack.names.join(QStringLiteral(", "));
    return item;
}

QList<FeedSummaryLineView> FeedItem::summaryLines() const
{
    QList<FeedSummaryLineView> lines;
    for (const FeedSummaryLine &line : HomeRules::summaryLines(review)) {
        // Lines taken from a description carry no emoji, so they get a bullet instead.
        lines.push_back({line.emoji.isEmpty() ? QStringLiteral("\u2022") : line.emoji,
                         HomeRules::summaryLineHtml(line)});
    }
    return lines;
}

namespace {

// Two missing summaries count as equal. The values are compared only once both are known to be
// there, so neither empty optional is read.
bool sameSummary(const std::optional<ReviewSummary> &a, const std::optional<ReviewSummary> &b)
{
    return a.has_value() == b.has_value() && (!a || a->value == b->value);
}

} // namespace

// The meeting's id is not compared because setPrepared() has already paired the two by it. The
// time text follows from the date, and the folded title and owner are compared by setPrepared()
// itself.
bool FeedItem::sameLook(const FeedItem &o) const
{
    // The summary lines are worked out of the summary, else the description.
    return review.uriId == o.review.uriId && review.accessLevel == o.review.accessLevel &&
           date == o.date && ready == o.ready && title == o.title && preview == o.preview &&
           recordedBy == o.recordedBy && statusWire == o.statusWire && extension == o.extension &&
           sameSummary(review.summary, o.review.summary) &&
           review.description == o.review.description && speakers == o.speakers &&
           hiddenSpeakers == o.hiddenSpeakers && speakerNames == o.speakerNames;
}

// For testing a single meeting. It folds the query on each call, so visibleRows() folds once and
// uses the overload below for its whole walk.
bool FeedFilter::passes(const FeedItem &item, const QDateTime &now) const
{
    return passes(item, now, query.toCaseFolded());
}

// The status, the date window and the query must all pass. A meeting without a date passes only
// when the window is `all`, whatever the query says.
bool FeedFilter::passes(const FeedItem &item, const QDateTime &now,
                        const QString &foldedQuery) const
{
    if (!showHiddenStatuses && !item.ready)
        return false;
    if (!includes(dateFilter, item.date, now))
        return false;
    if (foldedQuery.isEmpty())
        return true;
    // The display title (not the row's title) is what is searched, with the preview and the owner.
    return item.searchTitle.contains(foldedQuery) || item.searchPreview.contains(foldedQuery) ||
           item.searchOwner.contains(foldedQuery);
}

FeedListModel::FeedListModel(QObject *parent) : QAbstractListModel(parent) {}

FeedListModel::~FeedListModel()
{
    // A shorter feed is freed right here by the members' own destructors.
    if (m_items.size() >= WorkedApart::entries)
        WorkedApart::empty(m_items, m_itemIndex, m_order, m_rows);
}

int FeedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FeedListModel::data(const QModelIndex &index, int role) const
{
    // Guards the lookup in m_rows below: an index that is invalid, out of range or made by another
    // model ends here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    if (role == KindRole)
        return QVariant::fromValue(row.item < 0 ? RowKind::Day : RowKind::Meeting);
    // Day labels are answered for headings and meetings alike, as both kinds of row carry their
    // day.
    if (role == DayLabelRole)
        return m_dayLabels.value(row.day);
    if (role == LastInDayRole)
        return row.lastInDay;
    if (role == FirstDayRole)
        return row.firstDay;
    if (row.item < 0) {
        // A heading's meeting roles are empty values of their types, never undefined.
        switch (role) {
        case ExtensionRole:
        case ExpandedRole:
            return false;
        case HiddenSpeakersRole:
            return 0;
        case SummaryLinesRole:
        case SpeakersRole:
            return QVariantList();
        default:
            // The model's own text roles give an empty string, while Qt's built-in roles, which
            // lie below KindRole, stay undefined.
            return role >= KindRole ? QVariant(QString()) : QVariant();
        }
    }
    const FeedItem &item = *m_items[row.item];
    switch (role) {
    case ReviewIdRole:
        return item.review.id;
    case UriIdRole:
        return item.review.uriId;
    case TitleRole:
        // The item keeps the whole title, which sameLook() compares; the row's form is made on
        // each read.
        return Kit::rowText(item.title);
    case TimeTextRole:
        return item.timeText;
    case AccessLevelRole:
        return item.review.accessLevel.value_or(QString());
    case ExtensionRole:
        return item.extension;
    case RecordedByRole:
        return item.recordedBy;
    case StatusRole:
        return item.statusWire;
    case PreviewRole:
        return item.preview;
    case ExpandedRole:
        // Without the first test a meeting with an empty id would count as expanded while nothing
        // is open.
        return !m_expandedId.isEmpty() && item.review.id == m_expandedId;
    case SummaryLinesRole:
        return QVariant::fromValue(item.summaryLines());
    case SpeakersRole:
        return QVariant::fromValue(item.speakers);
    case HiddenSpeakersRole:
        return item.hiddenSpeakers;
    case SpeakerNamesRole:
        return item.speakerNames;
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedListModel::roleNames() const
{
    return {{KindRole, "kind"},
            {DayLabelRole, "dayLabel"},
            {ReviewIdRole, "reviewId"},
            {UriIdRole, "uriId"},
            {TitleRole, "title"},
            {TimeTextRole, "timeText"},
            {AccessLevelRole, "accessLevel"},
            {ExtensionRole, "extension"},
            {RecordedByRole, "recordedBy"},
            {StatusRole, "status"},
            {PreviewRole, "preview"},
            {ExpandedRole, "expanded"},
            {SummaryLinesRole, "summaryLines"},
            {SpeakersRole, "speakers"},
            {HiddenSpeakersRole, "hiddenSpeakers"},
            {SpeakerNamesRole, "speakerNames"},
            {LastInDayRole, "lastInDay"},
            {FirstDayRole, "firstDay"}};
}

std::optional<Review> FeedListModel::review(const QString &id) const
{
    // Looks through all loaded meetings, including those the filter hides, and hands out a copy of
    // the record.
    const qsizetype index = m_itemIndex.value(id, -1);
    return index < 0 ? std::nullopt : std::optional(m_items[index]->review);
}

// Names a row by what it shows rather than where it stands, so it can be found again after a load.
// 3 May 2024 gives "d:2024-05-03" and a meeting "m:" with its id; setPrepared() cuts the
// two-character prefix off again with mid(2).
QString FeedListModel::rowKey(const Row &row) const
{
    return row.item < 0 ? QStringLiteral("d:") + row.day.toString(Qt::ISODate)
                        : QStringLiteral("m:") + m_items[row.item]->review.id;
}

FeedListModel::Prepared FeedListModel::prepare(const QList<Review> &reviews)
{
    Prepared items;
    items.reserve(reviews.size());
    QSet<QString> seen;
    for (const Review &review : reviews) {
        if (seen.contains(review.id))
            continue; // one row per meeting
        seen.insert(review.id);
        // Shared and const, so setPrepared() can keep an old item in place of an equal new one by
        // copying a pointer.
        items.push_back(std::make_shared<const FeedItem>(FeedItem::from(review)));
    }
    return items;
}

// The order of steps matters. The old items and row keys are noted first, the new items are
// indexed and grouped, rows that left are removed, and only then is m_items replaced and each kept
// row pointed at its new index. The filtered target is merged in last.
void FeedListModel::setPrepared(const Prepared &prepared, const QDateTime &now)
{
    // The meetings whose rows would look different; the rest keep their rows untouched.
    QHash<QString, std::shared_ptr<const FeedItem>> previous;
    for (const auto &item : std::as_const(m_items))
        previous.insert(item->review.id, item);
    // The old rows' identities, to find them again in the new order.
    QStringList oldKeys;
    for (const Row &row : std::as_const(m_rows))
        oldKeys << rowKey(row);

    QList<std::shared_ptr<const FeedItem>> items;
    QSet<qsizetype> changed;
    items.reserve(prepared.size());
    m_itemIndex.clear();
    for (std::shared_ptr<const FeedItem> item : prepared) {
        const QString id = item->review.id;
        if (m_itemIndex.contains(id))
            continue; // one row per meeting
        const auto old = previous.value(id);
        // There are three outcomes for a known meeting: the old object is kept, the new one
        // replaces it without a word to the view because only searched texts differ, or the look
        // differs and apply() has to announce the row. A meeting not known before needs no mark,
        // as it arrives as an insertion.
        if (old && old->sameLook(*item)) {
            // Same row; a search still finds it by its present title and owner.
            if (old->searchTitle == item->searchTitle && old->searchOwner == item->searchOwner)
                item = old;
        } else if (old) {
            // This is the index the meeting takes at the push_back below, which is what apply()
            // looks up.
            changed.insert(items.size());
        }
        m_itemIndex.insert(id, items.size());
        items.push_back(std::move(item));
    }

    // Ranks are positions in m_order with headings counted. Two days with two meetings and one
    // meeting give heading 0, meetings 1 and 2, heading 3, meeting 4. apply() depends on them
    // rising from row to row.
    m_order.clear();
    m_headingRank.clear();
    m_itemRank = QList<int>(items.size(), 0);
    const QHash<QDate, QString> oldLabels = m_dayLabels;
    m_dayLabels.clear();
    // Built in the order of `items`, so the indices dayGroups() returns count into `items` as
    // well.
    QList<Review> all;
    all.reserve(items.size());
    for (const auto &item : std::as_const(items))
        all.push_back(item->review);
    for (const DayGroup &group : dayGroups(all, now)) {
        m_headingRank.insert(group.day, int(m_order.size()));
        m_dayLabels.insert(group.day, group.label);
        m_order.push_back({-1, group.day});
        for (qsizetype index : group.items) {
            m_itemRank[index] = int(m_order.size());
            m_order.push_back({index, group.day});
        }
    }
    // Rows whose meeting or day left are dropped first, every row still read from the meetings
    // it was made of; then the rest are pointed at the new meetings and order.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        const Row &row = m_rows[i];
        const QString &key = oldKeys[i];
        bool found = false;
        if (row.item < 0) {
            // A heading stays while its day still has a loaded meeting, even if the filter will
            // hide them all; apply() then takes it out.
            found = m_headingRank.contains(row.day);
        } else {
            const qsizetype index = m_itemIndex.value(key.mid(2), -1);
            // A meeting whose date changed may belong elsewhere, so its row goes and apply()
            // inserts it anew. Kept rows can still trade places when meetings of equal date come
            // in another order; apply() refuses those and the list is reset.
            found = index >= 0 && items[index]->date == previous.value(key.mid(2))->date;
        }
        if (!found) {
            // The loop counts down so that a removal does not shift the rows still to be tested.
            // The key goes along with the row, because the loop after this one reads both lists by
            // the same position.
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            oldKeys.removeAt(i);
            endRemoveRows();
        }
    }
    // From here row indices mean the new list, so the kept rows must be pointed anew before
    // anything reads a meeting through them.
    m_items = items;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (row.item < 0) {
            row.rank = m_headingRank.value(row.day);
        } else {
            // The id is sure to be found, since rows whose meeting left were removed above.
            row.item = m_itemIndex.value(oldKeys[i].mid(2));
            row.rank = m_itemRank[row.item];
        }
    }
    const QList<Row> target = visibleRows(now);
    // apply() refuses before it touches a row, so the reset starts from an intact list.
    if (!apply(target, changed)) {
        beginResetModel();
        m_rows = target;
        endResetModel();
    }
    // A heading whose label changed (a new day began since the last load).
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // A row holds its day but not the label, so apply() cannot notice this change.
        const QDate day = m_rows[i].day;
        if (m_rows[i].item < 0 && oldLabels.contains(day) &&
            oldLabels.value(day) != m_dayLabels.value(day))
            emit dataChanged(index(int(i)), index(int(i)), {DayLabelRole});
    }
    if (m_meetingCount != int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                                            [](const Row &r) { return r.item >= 0; }))) {
        // Stored before the signal goes out, so a listener that reads meetingCount() gets the new
        // number.
        m_meetingCount = int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                                           [](const Row &r) { return r.item >= 0; }));
        emit meetingCountChanged();
    }
}

// The loaded meetings stay as they are, so no item is passed as changed, and the ranks in m_rows
// remain comparable with the target's because m_order is not touched.
void FeedListModel::setFilter(const FeedFilter &filter, const QDateTime &now)
{
    m_filter = filter;
    const QList<Row> target = visibleRows(now);
    if (!apply(target, {})) {
        beginResetModel();
        m_rows = target;
        endResetModel();
    }
    const int count = int(
        std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.item >= 0; }));
    if (count != m_meetingCount) {
        m_meetingCount = count;
        emit meetingCountChanged();
    }
}

// An empty id closes the open row. The id outlives loads and filter changes, so a meeting that
// leaves the list and returns is still expanded.
void FeedListModel::setExpandedId(const QString &id)
{
    if (id == m_expandedId)
        return;
    const QString before = m_expandedId;
    // Set before the signals, because data() compares with it when the view reads the role again.
    // Both the row that closes and the row that opens are announced.
    m_expandedId = id;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].item < 0)
            continue;
        const QString &rowId = m_items[m_rows[i].item]->review.id;
        if (rowId == before || rowId == id)
            emit dataChanged(index(int(i)), index(int(i)), {ExpandedRole});
    }
}

// A heading is held back until the first meeting of its day passes the filter, so a day without a
// match shows no heading and a shown heading has at least one meeting under it.
QList<FeedListModel::Row> FeedListModel::visibleRows(const QDateTime &now) const
{
    const QString foldedQuery = m_filter.query.toCaseFolded();
    QList<Row> rows;
    QDate pendingDay;
    bool headingShown = false;
    for (qsizetype r = 0; r < m_order.size(); ++r) {
        const Entry &entry = m_order[r];
        if (entry.item < 0) {
            pendingDay = entry.day;
            headingShown = false;
            continue;
        }
        if (!m_filter.passes(*m_items[entry.item], now, foldedQuery))
            continue;
        if (!headingShown) {
            // The next day's heading is about to go in, so the row before it closes its day.
            if (!rows.isEmpty())
                rows.last().lastInDay = true;
            // The last value is read while the list is still empty for the first heading, so that
            // row alone is marked as the first day.
            rows.push_back(
                {m_headingRank.value(pendingDay), -1, pendingDay, false, rows.isEmpty()});
            headingShown = true;
        }
        rows.push_back({int(r), entry.item, entry.day, false, false});
    }
    // No heading follows the final day, so its last row is closed here.
    if (!rows.isEmpty())
        rows.last().lastInDay = true;
    return rows;
}

// Walks both lists by rising rank, as when merging sorted lists. Equal ranks are one entry and
// stay in place, a lower rank in the old rows is removed, and a lower rank in the target is
// inserted. Old ranks 0 1 2 against target 0 2 3 keep 0, remove 1, keep 2 and insert 3.
bool FeedListModel::apply(QList<Row> target, const QSet<qsizetype> &changedItems)
{
    // Only the old rows need this check; the target rises already, as visibleRows() walks m_order
    // from the front.
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        if (m_rows[i - 1].rank >= m_rows[i].rank)
            return false;
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < m_rows.size() || j < target.size()) {
        if (i < m_rows.size() && j < target.size() && m_rows[i].rank == target[j].rank) {
            const bool itemChanged = target[j].item >= 0 && changedItems.contains(target[j].item);
            if (itemChanged) {
                m_rows[i] = target[j];
                // Without a list of roles the view reads all of them again, as any text of the
                // meeting may differ.
                emit dataChanged(index(int(i)), index(int(i)));
            } else if (!(m_rows[i] == target[j])) {
                // The same entry at the same rank: only its place in the day can differ, so only
                // those roles are read again (a delegate re-reading every role on each filter
                // keystroke costs more than the filter).
                QList<int> roles;
                if (m_rows[i].lastInDay != target[j].lastInDay)
                    roles << LastInDayRole;
                if (m_rows[i].firstDay != target[j].firstDay)
                    roles << FirstDayRole;
                m_rows[i] = target[j];
                emit dataChanged(index(int(i)), index(int(i)), roles);
            }
            ++i;
            ++j;
            continue;
        }
        if (j >= target.size() || (i < m_rows.size() && m_rows[i].rank < target[j].rank)) {
            // The whole run of leaving rows goes in one removal. It holds at least one row,
            // because the loop's condition is the one that led here. `i` stays put, since the next
            // row moves into that place.
            qsizetype n = 0;
            while (i + n < m_rows.size() &&
                   (j >= target.size() || m_rows[i + n].rank < target[j].rank))
                ++n;
            beginRemoveRows({}, int(i), int(i + n - 1));
            m_rows.remove(i, n);
            endRemoveRows();
            continue;
        }
        // Here the target's rank is the lower one or the old rows have run out, so the run again
        // holds at least one row.
        qsizetype n = 0;
        while (j + n < target.size() && (i >= m_rows.size() || target[j + n].rank < m_rows[i].rank))
            ++n;
        beginInsertRows({}, int(i), int(i + n - 1));
        for (qsizetype k = 0; k < n; ++k)
            m_rows.insert(i + k, target[j + k]);
        endInsertRows();
        // The new rows already equal the target, so both positions move past them.
        i += n;
        j += n;
    }
    return true;
}
