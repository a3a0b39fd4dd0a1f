#pragma once

// The rows of one briefing section: a prepared line (title, details, covered mark) or a
// carried-over item (its text as the title, and the labels of the meetings it comes from).
// Rows with the same ids in the same order change in place.

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class OverlayBriefingRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The briefing fills its sections.")
public:
    struct Row {
        QString id;
        QString title;
        QString details;
        bool covered = false;
        QStringList sources;
        bool operator==(const Row &) const = default;
    };
    enum Role { TitleRole = Qt::UserRole + 1, DetailsRole, CoveredRole, SourcesRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};
