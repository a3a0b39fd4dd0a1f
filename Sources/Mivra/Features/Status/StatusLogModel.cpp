#include "StatusLogModel.h"

#include "Look/Colors.h"
#include "UI/Kit/Logic/TextHelpers.h"

BadgeIndicator::Value BadgeIndicator::of(const QString &name)
{
    if (name == QLatin1String("check"))
        return Check;
    if (name == QLatin1String("spinner"))
        return Spinner;
    if (name == QLatin1String("pulse"))
        return Pulse;
    if (name == QLatin1String("calendar"))
        return Calendar;
    return Cross;
}

StatusLogModel::StatusLogModel(QObject *parent) : QAbstractListModel(parent) {}

int StatusLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatusLogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const std::optional<Person> &owner = row.review.owner;
    switch (role) {
    case ReviewIdRole:
        return row.review.id;
    case Qt::DisplayRole:
    case TitleRole:
        return Kit::rowText(row.review.displayTitle());
    case TimeTextRole:
        return row.timeText;
    case OwnerInitialsRole:
        if (!owner)
            return QStringLiteral("?");
        return Look::initialsFor(owner->firstName.value_or(QString()),
                                 owner->lastName.value_or(QString()),
                                 owner->email.value_or(QString()));
    case OwnerPictureRole:
        return owner ? owner->pictureUrl.value_or(QString()) : QString();
    case StatusRole:
        return StatusRules::rawValue(row.status);
    case BadgeLabelRole:
        return row.badge.label;
    case BadgeIndicatorRole:
        return int(BadgeIndicator::of(row.badge.indicator));
    case BadgeAlertRole:
        return row.badge.alert;
    case BadgeTipRole:
        return row.badge.tip;
    case WeekLabelRole:
        return row.weekLabel;
    case WeekStartRole:
        return index.row() == 0 || m_rows.at(index.row() - 1).weekLabel != row.weekLabel;
    case IsLastRole:
        return index.row() == m_rows.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatusLogModel::roleNames() const
{
    return {{ReviewIdRole, "reviewId"},
            {TitleRole, "title"},
            {TimeTextRole, "timeText"},
            {OwnerInitialsRole, "ownerInitials"},
            {OwnerPictureRole, "ownerPicture"},
            {StatusRole, "logStatus"},
            {BadgeLabelRole, "badgeLabel"},
            {BadgeIndicatorRole, "badgeIndicator"},
            {BadgeAlertRole, "badgeAlert"},
            {BadgeTipRole, "badgeTip"},
            {WeekLabelRole, "weekLabel"},
            {WeekStartRole, "weekStart"},
            {IsLastRole, "isLast"}};
}

StatusLogModel::Prepared StatusLogModel::prepare(const QList<StatusRules::WeekGroup> &groups,
                                                 const QDateTime &now, QList<Row> listed)
{
    Prepared prepared;
    for (const StatusRules::WeekGroup &group : groups) {
        const QString weekLabel = group.label.toUpper();
        for (const Review &review : group.entries) {
            const std::optional<QDateTime> date = review.date();
            const StatusRules::LogStatus status = StatusRules::logStatus(review);
            prepared.rows.push_back({review, weekLabel,
                                     StatusRules::rowTime(date && date->isValid() ? *date : now),
                                     status, StatusRules::badge(status, review.exitReason)});
        }
    }
    // Rows that stay the same (same meeting, week and status) in front: only the tail changes.
    // Read through const references: a shared list read for writing would be copied.
    const QList<Row> &rows = prepared.rows;
    const QList<Row> &before = listed;
    qsizetype kept = 0;
    while (kept < before.size() && kept < rows.size() &&
           before[kept].review.id == rows[kept].review.id &&
           before[kept].weekLabel == rows[kept].weekLabel &&
           before[kept].status == rows[kept].status &&
           before[kept].review.displayTitle() == rows[kept].review.displayTitle())
        ++kept;
    prepared.kept = kept;
    prepared.listed = std::move(listed);
    return prepared;
}

QList<StatusLogModel::Row> StatusLogModel::setPrepared(Prepared prepared)
{
    QList<Row> &rows = prepared.rows;
    // Made from other rows than those listed now: nothing in front is known to stay.
    const bool sameListed = prepared.listed.constData() == m_rows.constData() &&
                            prepared.listed.size() == m_rows.size();
    const qsizetype kept = sameListed ? prepared.kept : 0;
    prepared.listed = {};
    if (kept == m_rows.size() && kept < rows.size()) {
        const int oldLast = int(m_rows.size()) - 1;
        beginInsertRows({}, int(kept), int(rows.size()) - 1);
        m_rows.swap(rows);
        endInsertRows();
        if (oldLast >= 0)
            emit dataChanged(index(oldLast), index(oldLast), {IsLastRole});
    } else if (kept == m_rows.size() && kept == rows.size()) {
        m_rows.swap(rows); // the same rows; time texts of undated ones may move on
    } else {
        beginResetModel();
        m_rows.swap(rows);
        endResetModel();
    }
    return std::move(rows); // those listed before
}

std::optional<Review> StatusLogModel::review(const QString &reviewId) const
{
    for (const Row &row : m_rows)
        if (row.review.id == reviewId)
            return row.review;
    return std::nullopt;
}
