#pragma once

// The summary version dropdown: every version of the meeting numbered from the oldest and listed
// newest first, the version on show checked and the pinned one badged; a choice shows that
// version, and the footer pins the version on show for everybody. The pin button stays disabled
// until the pin (and the reload after it) has finished.

#include "UI/MeetingPickers/ListDropdownPicker.h"

#include <QCoro/QCoroTask>

class VersionPickerModel : public ListDropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    // The toolbar button is shown: two versions or more and the contents are final.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    // "Version n" of the version on show, else "Versions".
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    // The version on show is not the pinned one: the button's dot and the card's pin footer.
    Q_PROPERTY(bool unpinned READ unpinned NOTIFY changed)
    Q_PROPERTY(bool pinning READ pinning NOTIFY pinningChanged)

public:
    explicit VersionPickerModel(QObject *parent = nullptr);

    bool available() const;
    QString buttonLabel() const;
    bool unpinned() const;
    QList<PickerListRow> rowList() const override;
    bool pinning() const { return m_pinning; }

    // Closes and shows the version (the one already shown is loaded again).
    Q_INVOKABLE void choose(const QString &versionId);
    // Closes and pins the version on show; nothing while a pin runs.
    Q_INVOKABLE void pin();

Q_SIGNALS:
    void pinningChanged();

private:
    QCoro::Task<void> runPin();
    void setPinning(bool pinning);
    bool m_pinning = false;
};
