#pragma once

// The rows of the search's result list: the visible hits, each with the texts its row shows.

#include "API/Models/SearchModels.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The results belong to the search overlay's model.")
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

    using QAbstractListModel::QAbstractListModel;

    void replace(const QList<MeetingSearchMatch> &matches);
    const QList<MeetingSearchMatch> &matches() const { return m_matches; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<MeetingSearchMatch> m_matches;
};
