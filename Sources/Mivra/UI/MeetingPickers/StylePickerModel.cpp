#include "UI/MeetingPickers/StylePickerModel.h"

#include "UI/MeetingPickers/PickerRules.h"

using namespace Qt::StringLiterals;

namespace {
SummaryStyles::Search searchOf(bool values)
{
    return values ? SummaryStyles::Search::LabelsAndValues : SummaryStyles::Search::Labels;
}
} // namespace

StylePickerModel::StylePickerModel(QObject *parent)
    : DropdownPicker(parent), m_rows(new RowList<StyleListRow>(this))
{
    connect(this, &DropdownPicker::changed, this, &StylePickerModel::listChanged);
    connect(this, &StylePickerModel::listChanged, this, [this] { m_rows->setRows(rowList()); });
    m_rows->setRows(rowList());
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

QList<StyleListRow> StylePickerModel::rowList() const
{
    const QString current = currentStyle();
    QList<StyleListRow> out;
    for (const StyleGroup &group : SummaryStyles::filtered(m_query, searchOf(searchesValues()))) {
        out.append(StyleListRow{group.name, true, group.name, QString(), false});
        for (const StyleItem &item : group.items)
            out.append(StyleListRow{group.name + u'/' + item.value, false, item.label, item.value,
                                    item.value == current});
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
    if (opening) {
        setQuery({});
        // Read again as it opens: a subclass's style and search hold from here on.
        m_rows->setRows(rowList());
    }
    setOpen(opening);
}

void StylePickerModel::choose(const QString &value)
{
    close();
    emit summaryTabRequested();
    if (detail())
        detail()->actions()->changeStyle(value);
}
