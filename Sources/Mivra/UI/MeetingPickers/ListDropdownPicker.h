#pragma once

// A toolbar dropdown that lists rows (the versions, the recordings). A meeting of many of them
// changes several times while it loads: the rows are worked out again only while the dropdown is
// open, and once when it opens or is read after a change.

#include "Models/RowList.h"
#include "UI/MeetingPickers/DropdownPicker.h"
#include "UI/MeetingPickers/PickerRules.h"

class ListDropdownPicker : public DropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the toolbar pickers that list rows")
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)

public:
    explicit ListDropdownPicker(QObject *parent = nullptr);

    // The rows as the meeting's model has them now; `rows` follows them.
    virtual QList<PickerListRow> rowList() const = 0;
    RowList<PickerListRow> *rows() const;

private:
    void refreshRows() const;

    RowList<PickerListRow> *m_rows;
    mutable bool m_rowsStale = true;
};
