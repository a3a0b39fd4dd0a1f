#pragma once

// The days the "add live meeting" calendar shows: six weeks from the locale's first weekday on or
// before the shown month's first day, each marked when outside the month, today or chosen.

#include <QAbstractListModel>
#include <QDate>
#include <QtQml/qqmlregistration.h>

class CallAtDaysModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the add live meeting form")
public:
    enum Role { DayRole = Qt::UserRole + 1, InMonthRole, TodayRole, ChosenRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // `month`'s first day; an invalid month shows no days. A new month resets the list; a new
    // chosen day or today only marks the rows that change.
    void show(QDate month, QDate chosen, QDate today);
    QDate dateAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    static constexpr int kDays = 42;
    QDate m_start; // the first day shown
    QDate m_month;
    QDate m_chosen;
    QDate m_today;
};
