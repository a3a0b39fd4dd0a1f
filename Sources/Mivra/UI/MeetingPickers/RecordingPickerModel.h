#pragma once

// The recording dropdown: the meeting's recordings (discarded ones left out) with who or what made
// each, its length and processing state; the primary one marked; a choice asks the meeting's model
// to make another recording primary. While a switch runs, every row is disabled.

#include "Models/RowList.h"
#include "UI/MeetingPickers/DropdownPicker.h"
#include "UI/MeetingPickers/PickerRules.h"

class RecordingPickerModel : public DropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    // The toolbar button is shown: two recordings or more are usable and the contents are final.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool switching READ switching NOTIFY changed)

public:
    explicit RecordingPickerModel(QObject *parent = nullptr);

    bool available() const;
    // The rows as the meeting's model has them now; `rows` follows them. A meeting of many
    // recordings changes several times while it loads: the rows are worked out again only while
    // the dropdown is open, and once when it opens or is read after a change.
    QList<PickerListRow> rowList() const;
    RowList<PickerListRow> *rows() const;
    bool switching() const;

    // A row that may be chosen: closes and starts the switch; any other id does nothing.
    Q_INVOKABLE void choose(const QString &recordingId);

private:
    void refreshRows() const;

    RowList<PickerListRow> *m_rows;
    mutable bool m_rowsStale = true;
};
