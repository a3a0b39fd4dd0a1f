#pragma once

// The rows of the search's result list: the visible hits, each with the texts its row shows. A
// search may find thousands: the model lists them a stretch at a time, each `showMore()` (asked
// by the view as it is scrolled toward the end of what it built) adding as many again.

#include "API/Models/SearchModels.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The results belong to the search overlay's model.")
    // The rows in the model.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Every hit held, those waiting for `showMore()` too.
    Q_PROPERTY(int total READ total NOTIFY countChanged)
public:
    enum Role {
        MatchIdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        AvatarLetterRole,
        KindLineRole,
        // The snippet as escaped rich text with the marked words highlighted.
        SnippetHtmlRole,
        AccessLevelRole,
        ReviewUriIdRole,
    };
    Q_ENUM(Role)

    // Rows a stretch adds.
    static constexpr int stretch = 30;

    using QAbstractListModel::QAbstractListModel;
    ~SearchResultsModel() override;

    // Lists `matches` from their first stretch again.
    void replace(QList<MeetingSearchMatch> matches);
    const QList<MeetingSearchMatch> &matches() const { return m_matches; }
    int total() const { return int(m_matches.size()); }
    Q_INVOKABLE void showMore();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<MeetingSearchMatch> m_matches;
    qsizetype m_shown = 0;
};
