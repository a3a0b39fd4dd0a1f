#pragma once

// The summary version dropdown: every version of the meeting numbered from the oldest and listed
// newest first, the version on show checked and the pinned one badged; a choice shows that
// version, and the footer pins the version on show for everybody. The pin button stays disabled
// until the pin (and the reload after it) has finished.

#include "Models/RowList.h"
#include "UI/MeetingPickers/DropdownPicker.h"
#include "UI/MeetingPickers/PickerRules.h"

#include <QCoro/QCoroTask>

class VersionPickerModel : public DropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    // The toolbar button is shown: two versions or more and the contents are final.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    // "Version n" of the version on show, else "Versions".
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    // The version on show is not the pinned one: the button's dot and the card's pin footer.
    Q_PROPERTY(bool unpinned READ unpinned NOTIFY changed)
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool pinning READ pinning NOTIFY pinningChanged)

public:
    explicit VersionPickerModel(QObject *parent = nullptr);

    bool available() const;
    QString buttonLabel() const;
    bool unpinned() const;
    // The rows as the meeting's model has them now; `rows` follows them. A meeting of many
    // versions changes several times while it loads: the rows are worked out again only while
    // the dropdown is open, and once when it opens or is read after a change.
    QList<PickerListRow> rowList() const;
    RowList<PickerListRow> *rows() const;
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
    void refreshRows() const;
    bool m_pinning = false;
    RowList<PickerListRow> *m_rows;
    mutable bool m_rowsStale = true;
};
