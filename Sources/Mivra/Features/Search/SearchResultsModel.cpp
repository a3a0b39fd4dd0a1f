#include "SearchResultsModel.h"

#include "SearchRules.h"
#include "UI/Kit/Logic/TextHelpers.h"

void SearchResultsModel::replace(const QList<MeetingSearchMatch> &matches)
{
    beginResetModel();
    m_matches = matches;
    endResetModel();
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MeetingSearchMatch &match = m_matches.at(index.row());
    switch (role) {
    case MatchIdRole:
        return match.id;
    case KindRole:
        return match.kind;
    case TitleRole:
        return Kit::rowText(SearchRules::displayTitle(match));
    case AvatarLetterRole:
        return SearchRules::avatarLetter(match);
    case KindLineRole:
        return SearchRules::kindLine(match);
    case SnippetHtmlRole:
        return SearchRules::highlightedHtml(Kit::rowText(match.snippet));
    case AccessLevelRole:
        return match.accessLevel.value_or(QString());
    case ReviewUriIdRole:
        return match.reviewUriId;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{MatchIdRole, "matchId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {AvatarLetterRole, "avatarLetter"},
            {KindLineRole, "kindLine"},
            {SnippetHtmlRole, "snippetHtml"},
            {AccessLevelRole, "accessLevel"},
            {ReviewUriIdRole, "reviewUriId"}};
}
