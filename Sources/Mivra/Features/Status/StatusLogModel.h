#pragma once

// The rows of the meeting status log, week by week: each row is one meeting with its week's label
// (the view's section), owner, time text and badge. A further page that only adds rows at the end
// inserts them, so the list keeps its place; anything else resets the rows. The rows are worked
// out apart from the model (`prepare`), so a long log is made on a worker thread and only handed
// in here (`setPrepared`).

#include "API/Models/Review.h"
#include "StatusRules.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The mark at the start of a status badge, as QML compares it (`BadgeIndicator.Spinner`).
namespace BadgeIndicator {
Q_NAMESPACE
QML_ELEMENT
enum Value { Check, Spinner, Pulse, Calendar, Cross };
Q_ENUM_NS(Value)
// The badge rule's name of an indicator ("check", …); an unknown name is the cross.
Value of(const QString &name);
} // namespace BadgeIndicator

class StatusLogModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The status page model owns its log.")
public:
    enum Role {
        ReviewIdRole = Qt::UserRole + 1,
        TitleRole,
        TimeTextRole,
        OwnerInitialsRole,
        OwnerPictureRole,
        StatusRole, // the display status' case name
        BadgeLabelRole,
        BadgeIndicatorRole,
        BadgeAlertRole,
        BadgeTipRole,
        WeekLabelRole,
        WeekStartRole, // the first row of its week: the week's label goes above it
        IsLastRole,
    };
    Q_ENUM(Role)

    struct Row {
        Review review;
        QString weekLabel;
        QString timeText;
        StatusRules::LogStatus status;
        StatusRules::Badge badge;
    };
    // Rows made for the model, with how many of the rows it listed when they were made lead them
    // unchanged.
    struct Prepared {
        QList<Row> rows;
        QList<Row> listed; // what the model listed then, as it was handed to `prepare`
        qsizetype kept = 0;
    };

    explicit StatusLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows of `groups` after those `listed` now: no QObject is touched, so any thread may.
    static Prepared prepare(const QList<StatusRules::WeekGroup> &groups, const QDateTime &now,
                            QList<Row> listed);
    // The rows as listed now, for `prepare`.
    const QList<Row> &rows() const { return m_rows; }
    // Lists the prepared rows; returns those listed before, for the caller to let go of where it
    // chooses (a long log's on a worker thread).
    QList<Row> setPrepared(Prepared prepared);
    void setGroups(const QList<StatusRules::WeekGroup> &groups, const QDateTime &now)
    {
        setPrepared(prepare(groups, now, m_rows));
    }
    // The listed meeting with this id, for opening it.
    std::optional<Review> review(const QString &reviewId) const;

private:
    QList<Row> m_rows;
};
