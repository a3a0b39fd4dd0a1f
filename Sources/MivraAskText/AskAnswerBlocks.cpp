#include "MivraAskText/AskAnswerBlocks.h"

using namespace Qt::StringLiterals;

int AskAnswerBlocks::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_document.blocks().size());
}

QVariant AskAnswerBlocks::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AskText::RenderedBlock &row = m_document.blocks().at(index.row());
    using Kind = AskText::Block::Kind;
    switch (role) {
    case KindRole:
        return row.block.kind == Kind::Heading     ? u"heading"_s
               : row.block.kind == Kind::Paragraph ? u"paragraph"_s
                                                   : u"list"_s;
    case HtmlRole:
        return row.html;
    case OrderedRole:
        return row.block.ordered;
    case ItemsRole:
        return row.itemHtml;
    case MarkersRole: {
        QStringList markers;
        for (qsizetype i = 0; i < row.block.items.size(); ++i)
            markers << (row.block.ordered ? QString::number(i + 1) + u'.' : u"\u2022"_s);
        return markers;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> AskAnswerBlocks::roleNames() const
{
    return {{KindRole, "kind"},
            {HtmlRole, "html"},
            {OrderedRole, "ordered"},
            {ItemsRole, "items"},
            {MarkersRole, "markers"}};
}

void AskAnswerBlocks::setAnswer(const QString &markdown, const AskText::Context &context)
{
    // The update is worked out on a copy (its lists are shared until they change), so the rows
    // change only between the model's announcements.
    AskText::AnswerDocument next = m_document;
    const AskText::AnswerDocument::Change change = next.update(markdown, context);
    const int before = int(m_document.blocks().size());
    const int after = int(next.blocks().size());
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_document = std::move(next);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_document = std::move(next);
        endRemoveRows();
    } else {
        m_document = std::move(next);
    }
    const int lastChanged = std::min(before, after) - 1;
    if (change.first >= 0 && change.first <= lastChanged)
        Q_EMIT dataChanged(index(change.first), index(lastChanged));
}
