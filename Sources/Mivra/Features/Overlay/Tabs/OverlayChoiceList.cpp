/*
 * A flat list model of choices, replaced as a whole through setChoices. A choice is identified by
 * its value, so a moved selection or a new label reaches views as a data change, without a reset.
 */
#include "OverlayChoiceList.h"

void OverlayChoiceList::setChoices(const QList<Choice> &choices)
{
    if (choices == m_choices)
        return;
    const bool sameRows =
        choices.size() == m_choices.size() &&
        std::equal(choices.cbegin(), choices.cend(), m_choices.cbegin(),
                   [](const Choice &a, const Choice &b) { return a.value == b.value; });
    // A different size, order or set of values resets the model.
    if (!sameRows) {
        // Compared before the assignment, while the old size is still known. Three choices
        // replaced by three others reset the model without countChanged.
        const bool counted = choices.size() != m_choices.size();
        beginResetModel();
        m_choices = choices;
        endResetModel();
        if (counted)
            emit countChanged();
        return;
    }
    m_choices = choices;
    // Never reached with an empty list, since two empty lists compare equal above; all roles are
    // announced.
    emit dataChanged(index(0), index(int(m_choices.size()) - 1));
}

int OverlayChoiceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant OverlayChoiceList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Choice &choice = m_choices.at(index.row());
    switch (role) {
    case ValueRole:
        return choice.value;
    case LabelRole:
        return choice.label;
    case SelectedRole:
        return choice.selected;
    case IconRole:
        return choice.icon;
    case HelpRole:
        return choice.help;
    default:
        return {};
    }
}

QHash<int, QByteArray> OverlayChoiceList::roleNames() const
{
    return {{ValueRole, "value"},
            {LabelRole, "label"},
            {SelectedRole, "selected"},
            {IconRole, "iconName"},
            {HelpRole, "help"}};
}
