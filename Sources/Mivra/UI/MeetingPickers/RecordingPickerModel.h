#pragma once

// The recording dropdown: the meeting's recordings (discarded ones left out) with who or what made
// each, its length and processing state; the primary one marked; a choice asks the meeting's model
// to make another recording primary. While a switch runs, every row is disabled.

#include "UI/MeetingPickers/ListDropdownPicker.h"

class RecordingPickerModel : public ListDropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    // The toolbar button is shown: two recordings or more are usable and the contents are final.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY changed)

public:
    explicit RecordingPickerModel(QObject *parent = nullptr);

    bool available() const;
    QList<PickerListRow> rowList() const override;
    bool switching() const;

    // A row that may be chosen: closes and starts the switch; any other id does nothing.
    Q_INVOKABLE void choose(const QString &recordingId);
};
