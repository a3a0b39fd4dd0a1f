/*
 * Flattens an answer's blocks into list rows and tells views which rows changed. setAnswer runs
 * the document's update on a copy, derives new rows from it and swaps both in together, since each
 * row holds indexes into the document's blocks. The number of rows a view sees is the smaller of
 * the rows there are and the built limit, which has no effect until stepwise building is switched
 * on. Each change to the visible count happens between the matching begin and end calls of the
 * model.
 */
#include "MivraAskText/AskAnswerBlocks.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int AskAnswerBlocks::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : shown(int(m_rows.size()));
}

QVariant AskAnswerBlocks::data(const QModelIndex &index, int role) const
{
    // Checks the index against rowCount, so rows that are not built yet cannot be read either.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const AskText::RenderedBlock &block = m_document.blocks().at(row.block);
    using Kind = AskText::Block::Kind;
    const bool item = row.item >= 0;
    switch (role) {
    case ItemRole:
        return item;
    case HeadingRole:
        return !item && block.block.kind == Kind::Heading;
    case HtmlRole:
        return item ? block.itemHtml.value(row.item) : block.html;
    case OrderedRole:
        return item && block.block.ordered;
    case MarkerRole:
        if (!item)
            return QString();
        // The number comes from the item's position and not from the answer's text, so a list
        // written as "3." and "4." shows "1." and "2.".
        return block.block.ordered ? QString::number(row.item + 1) + u'.' : u"\u2022"_s;
    case GapRole:
        if (index.row() == 0)
            return 0;
        // The first item keeps the full block gap to what precedes it. A paragraph followed by
        // three items has gaps 0, 10, 4 and 4.
        return item && row.item > 0 ? kItemGap : kBlockGap;
    default:
        return {};
    }
}

QHash<int, QByteArray> AskAnswerBlocks::roleNames() const
{
    return {{ItemRole, "item"},       {HeadingRole, "heading"}, {HtmlRole, "html"},
            {OrderedRole, "ordered"}, {MarkerRole, "marker"},   {GapRole, "gap"}};
}

// A heading or paragraph gives one row and a list one per item: a heading, a three-item list and a
// paragraph give five rows. Rows come out in rising block order, which the searches in setAnswer
// rely on.
QList<AskAnswerBlocks::Row> AskAnswerBlocks::rowsOf(const AskText::AnswerDocument &document)
{
    QList<Row> rows;
    const QList<AskText::RenderedBlock> &blocks = document.blocks();
    for (int b = 0; b < blocks.size(); ++b) {
        if (blocks[b].block.kind != AskText::Block::Kind::List) {
            rows.push_back(Row{b, -1});
            continue;
        }
        for (int i = 0; i < blocks[b].itemHtml.size(); ++i)
            rows.push_back(Row{b, i});
    }
    return rows;
}

void AskAnswerBlocks::setAnswer(const QString &markdown, const AskText::Context &context)
{
    // The update is worked out on a copy (its lists are shared until they change), so the rows
    // change only between the model's announcements.
    AskText::AnswerDocument next = m_document;
    const AskText::AnswerDocument::Change change = next.update(markdown, context);
    const bool wasShortened = m_document.shortened();
    QList<Row> rows = rowsOf(next);
    // The first row that changed: the first row of the first block that changed.
    int firstChanged = -1;
    // The document reports a block index, while views need a row index, so it is looked up in both
    // the new and the old rows.
    if (change.first >= 0) {
        const auto at = std::find_if(rows.cbegin(), rows.cend(),
                                     [&](const Row &r) { return r.block >= change.first; });
        firstChanged = int(at - rows.cbegin());
        // A list that shrank or grew changes from its first row on as far as rows go.
        const auto was = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                      [&](const Row &r) { return r.block >= change.first; });
        firstChanged = std::min(firstChanged, int(was - m_rows.cbegin()));
    }
    // These counts read m_rows and m_built, so they have to be taken before the new rows move in.
    const int before = rowCount();
    const int after = shown(int(rows.size()));
    const int wasUnbuilt = unbuiltRows();
    // Growth is announced at the tail, wherever the change was; dataChanged covers the rows before
    // it. With 4 rows becoming 6 and row 3 changed, rows 4 to 5 are inserted and row 3 is
    // refreshed.
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_document = std::move(next);
        m_rows = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_document = std::move(next);
        m_rows = std::move(rows);
        endRemoveRows();
    } else {
        m_document = std::move(next);
        m_rows = std::move(rows);
    }
    // Only rows present both before and after need a refresh. If either count was 0 this is -1 and
    // no signal goes out.
    const int lastChanged = std::min(before, after) - 1;
    if (firstChanged >= 0 && firstChanged <= lastChanged)
        Q_EMIT dataChanged(index(firstChanged), index(lastChanged));
    if (unbuiltRows() != wasUnbuilt)
        Q_EMIT unbuiltRowsChanged();
    if (shortened() != wasShortened)
        Q_EMIT shortenedChanged();
}

// Can be called at any time: rows past `first` that are already shown are removed again. The limit
// may also exceed the present rows, so with first = 20 and 5 rows a growing answer shows its next
// 15 at once.
void AskAnswerBlocks::buildStepwise(int first)
{
    if (m_stepwise)
        return;
    m_stepwise = true;
    const int before = rowCount();
    const int keep = std::max(first, 0);
    if (keep < before) {
        beginRemoveRows({}, keep, before - 1);
        m_built = keep;
        endRemoveRows();
    } else {
        m_built = keep;
    }
    Q_EMIT unbuiltRowsChanged();
}

// With 30 rows and 10 built, a count of 15 adds rows 10 to 24 and returns true; the next call adds
// the last 5 and returns false. The limit then stays at 30, so rows of an answer that grows later
// wait for another call. Without stepwise building nothing is left to add.
bool AskAnswerBlocks::buildMore(int count)
{
    const int before = rowCount();
    const int after = std::min(answerRows(), before + std::max(count, 0));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_built = after;
        endInsertRows();
        Q_EMIT unbuiltRowsChanged();
    }
    return unbuiltRows() > 0;
}
