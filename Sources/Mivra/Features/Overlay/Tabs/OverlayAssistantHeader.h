#pragma once

// The assistant tab's header and tuning: the meeting type, seat and context menus (each with the
// current choice ticked), the objective field and the legend of suggestion kinds that switches a
// kind off or on for the current type and seat. Everything is read from and written to the
// call's assistant; picking a type or seat marks them as the user's own, so the meeting's
// defaults no longer replace them. Main thread only.

#include "Features/Overlay/Tabs/OverlayChoiceList.h"
#include "Live/MeetingAssistantModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class OverlayAssistantHeader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The assistant tab owns its header.")
    Q_PROPERTY(QString meetingTypeTitle READ meetingTypeTitle NOTIFY changed)
    Q_PROPERTY(QString seatTitle READ seatTitle NOTIFY changed)
    Q_PROPERTY(QString contextTitle READ contextTitle NOTIFY changed)
    // Written on every edit, as typed.
    Q_PROPERTY(QString objective READ objective WRITE setObjective NOTIFY changed)
    Q_PROPERTY(OverlayChoiceList *meetingTypes READ meetingTypes CONSTANT)
    Q_PROPERTY(OverlayChoiceList *seats READ seats CONSTANT)
    Q_PROPERTY(OverlayChoiceList *contextLevels READ contextLevels CONSTANT)
    // Every kind in its fixed order; `selected` means switched on.
    Q_PROPERTY(OverlayChoiceList *legend READ legend CONSTANT)
public:
    explicit OverlayAssistantHeader(QObject *parent = nullptr);

    void setAssistant(MeetingAssistantModel *assistant);

    QString meetingTypeTitle() const;
    QString seatTitle() const;
    QString contextTitle() const;
    QString objective() const;
    void setObjective(const QString &objective);
    OverlayChoiceList *meetingTypes() const { return m_types; }
    OverlayChoiceList *seats() const { return m_seats; }
    OverlayChoiceList *contextLevels() const { return m_levels; }
    OverlayChoiceList *legend() const { return m_legend; }

    Q_INVOKABLE void chooseMeetingType(const QString &value);
    Q_INVOKABLE void chooseSeat(const QString &value);
    Q_INVOKABLE void chooseContextLevel(const QString &value);
    Q_INVOKABLE void toggleKind(const QString &value);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<AssistantTuning> m_tuning;
    OverlayChoiceList *m_types;
    OverlayChoiceList *m_seats;
    OverlayChoiceList *m_levels;
    OverlayChoiceList *m_legend;
};
