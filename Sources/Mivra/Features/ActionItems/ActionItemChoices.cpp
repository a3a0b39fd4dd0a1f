/*
 * Serves a list of choices to a view and announces the smallest change that fits: a list of equal
 * length is updated in place, another length resets the model, and moving the current mark touches
 * only the rows whose mark differs.
 */
#include "ActionItemChoices.h"

int ActionItemChoices::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant ActionItemChoices::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Choice &choice = m_choices.at(index.row());
    switch (role) {
    case KeyRole:
        return choice.key;
    case TitleRole:
        return choice.title;
    case DetailRole:
        return choice.detail;
    case BadgeRole:
        return choice.badge;
    case CurrentRole:
        return choice.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> ActionItemChoices::roleNames() const
{
    return {{KeyRole, "key"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {BadgeRole, "badge"},
            {CurrentRole, "current"}};
}

QString ActionItemChoices::keyAt(int row) const
{
    return row >= 0 && row < m_choices.size() ? m_choices.at(row).key : QString();
}

void ActionItemChoices::replace(QList<Choice> choices)
{
    if (choices == m_choices)
        return;
    // An equal count is enough to stay in place. Three rows replaced by three others keep their
    // positions, all of them are announced as changed, and countChanged stays silent.
    const bool sameRows = choices.size() == m_choices.size();
    if (sameRows) {
        m_choices = std::move(choices);
        if (!m_choices.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_choices.size()) - 1));
        return;
    }
    beginResetModel();
    m_choices = std::move(choices);
    endResetModel();
    Q_EMIT countChanged();
}

void ActionItemChoices::setCurrent(const QString &key)
{
    // The loop runs to the end because the former current row must lose its mark as well as the
    // new one gain it.
    for (qsizetype i = 0; i < m_choices.size(); ++i) {
        const bool current = m_choices.at(i).key == key;
        if (m_choices.at(i).current != current) {
            m_choices[i].current = current;
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {CurrentRole});
        }
    }
}
