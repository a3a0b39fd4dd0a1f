/*
 * Offers search hits to an item view, which sees only the first m_shown rows of m_matches.
 * replace() swaps the list and starts the count over, showMore() raises the count, and rowCount()
 * and data() answer from these two members. m_shown never exceeds the list's size, and it changes
 * only between a begin and an end call, as Qt's model contract demands.
 */
#include "SearchResultsModel.h"

#include "Models/WorkedApart.h"
#include "SearchRules.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <utility>

SearchResultsModel::~SearchResultsModel()
{
    if (m_matches.size() >= WorkedApart::entries)
        WorkedApart::empty(m_matches);
}

void SearchResultsModel::replace(QList<MeetingSearchMatch> matches)
{
    beginResetModel();
    // The old hits are held until the reset has ended, so a long list is let go only after views
    // have heard of the new rows.
    QList<MeetingSearchMatch> before = std::exchange(m_matches, std::move(matches));
    m_shown = std::min<qsizetype>(stretch, m_matches.size());
    endResetModel();
    if (before.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(before));
    emit countChanged();
}

void SearchResultsModel::showMore()
{
    // With 70 hits the count goes 30, 60, 70. The next call gets 70 again and returns, as an
    // insertion of no rows must not be announced.
    const qsizetype shown = std::min<qsizetype>(m_shown + stretch, m_matches.size());
    if (shown == m_shown)
        return;
    beginInsertRows({}, int(m_shown), int(shown - 1));
    m_shown = shown;
    endInsertRows();
    emit countChanged();
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown);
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
