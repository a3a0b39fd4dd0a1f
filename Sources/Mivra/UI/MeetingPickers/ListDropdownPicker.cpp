#include "UI/MeetingPickers/ListDropdownPicker.h"

ListDropdownPicker::ListDropdownPicker(QObject *parent)
    : DropdownPicker(parent), m_rows(new RowList<PickerListRow>(this))
{
    connect(this, &DropdownPicker::changed, this, [this] {
        m_rowsStale = true;
        if (isOpen())
            refreshRows();
    });
    connect(this, &DropdownPicker::openChanged, this, [this] {
        if (isOpen())
            refreshRows();
    });
}

RowList<PickerListRow> *ListDropdownPicker::rows() const
{
    refreshRows();
    return m_rows;
}

void ListDropdownPicker::refreshRows() const
{
    if (!m_rowsStale)
        return;
    m_rowsStale = false;
    m_rows->setRows(rowList());
}
