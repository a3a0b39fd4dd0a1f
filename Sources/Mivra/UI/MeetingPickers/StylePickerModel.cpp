#include "UI/MeetingPickers/StylePickerModel.h"

#include "UI/MeetingPickers/PickerRules.h"

using namespace Qt::StringLiterals;

namespace {
SummaryStyles::Search searchOf(bool values)
{
    return values ? SummaryStyles::Search::LabelsAndValues : SummaryStyles::Search::Labels;
}
} // namespace

StylePickerModel::StylePickerModel(QObject *parent) : DropdownPicker(parent)
{
    connect(this, &DropdownPicker::changed, this, &StylePickerModel::listChanged);
}

double StylePickerModel::cardWidth() const
{
    return DropdownPlacement::styleCardWidth;
}

void StylePickerModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    emit listChanged();
}

QVariantList StylePickerModel::groupList() const
{
    const QString current = currentStyle();
    QVariantList out;
    for (const StyleGroup &group : SummaryStyles::filtered(m_query, searchOf(searchesValues()))) {
        QVariantList items;
        for (const StyleItem &item : group.items)
            items.append(QVariantMap{{u"label"_s, item.label},
                                     {u"value"_s, item.value},
                                     {u"current"_s, item.value == current}});
        out.append(QVariantMap{{u"name"_s, group.name}, {u"items"_s, items}});
    }
    return out;
}

bool StylePickerModel::hasResults() const
{
    return !SummaryStyles::filtered(m_query, searchOf(searchesValues())).isEmpty();
}

QString StylePickerModel::currentStyle() const
{
    return detail() ? detail()->currentStyle() : u"general"_s;
}

QString StylePickerModel::currentLabel() const
{
    return SummaryStyles::labelFor(currentStyle());
}

bool StylePickerModel::canChange() const
{
    if (!detail())
        return false;
    const ReviewStatus status =
        detail()->detail() ? detail()->detail()->status : detail()->review().status;
    return SummaryStyles::canChange(status, detail()->isViewingPinnedVersion());
}

void StylePickerModel::toggle()
{
    if (!isOpen() && !canChange())
        return;
    const bool opening = !isOpen();
    if (opening)
        setQuery({});
    setOpen(opening);
}

void StylePickerModel::choose(const QString &value)
{
    close();
    emit summaryTabRequested();
    if (detail())
        detail()->actions()->changeStyle(value);
}
