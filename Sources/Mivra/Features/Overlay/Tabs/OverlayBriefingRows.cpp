/*
 * A flat list model that is replaced as a whole through setRows, which picks the mildest signal
 * that fits: none for equal rows, dataChanged when only contents differ, a reset otherwise.
 */
#include "OverlayBriefingRows.h"

void OverlayBriefingRows::setRows(const QList<Row> &rows)
{
    if (rows == m_rows)
        return;
    const bool sameIds = rows.size() == m_rows.size() &&
                         std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                                    [](const Row &a, const Row &b) { return a.id == b.id; });
    // Added, removed or reordered ids end here, and views rebuild their delegates.
    if (!sameIds) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    m_rows = rows;
    // The last index is at least 0: two empty lists are equal and have already returned above.
    emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int OverlayBriefingRows::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OverlayBriefingRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return row.title;
    case DetailsRole:
        return row.details;
    case CoveredRole:
        return row.covered;
    case SourcesRole:
        return row.sources;
    default:
        return {};
    }
}

QHash<int, QByteArray> OverlayBriefingRows::roleNames() const
{
    return {{TitleRole, "title"},
            {DetailsRole, "details"},
            {CoveredRole, "covered"},
            {SourcesRole, "sources"}};
}
