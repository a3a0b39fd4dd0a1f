#pragma once

// What the call's assistant is tuned for: the meeting type, the user's seat (a seat value of the
// type), the user's goal, the suggestion kinds switched off for this type and seat (kept in the
// user defaults per pair), and how far the background reaches. A new type moves the seat to the
// type's first one; a new type or seat loads that pair's switched-off kinds. A change of type,
// seat, goal or kinds is `touched` (the status section records it); a new reach rebuilds the
// background. Main thread only.

#include "Live/AssistantCall.h"
#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantMeetingType.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QObject>
#include <QStringList>

class AssistantTuning : public QObject {
    Q_OBJECT
    // The meeting type's raw value ("general", "sales", …) and the seat's.
    Q_PROPERTY(QString meetingType READ meetingTypeName WRITE setMeetingTypeName NOTIFY changed)
    Q_PROPERTY(QString side READ side WRITE setSide NOTIFY changed)
    Q_PROPERTY(QString objective READ objective WRITE setObjective NOTIFY changed)
    // Raw values of the kinds switched off.
    Q_PROPERTY(QStringList disabledKinds READ disabledKindNames NOTIFY changed)
    // "this_meeting", "related" or "everything".
    Q_PROPERTY(QString contextLevel READ contextLevelName WRITE setContextLevelName NOTIFY changed)
public:
    AssistantTuning(const AssistantCall &call, QObject *parent = nullptr);

    // A new session: the general type with its default seat, not chosen by the user.
    void reset();
    // The reach and the switched-off kinds as the user defaults keep them.
    void readPreferences();

    AssistantMeetingType meetingType() const { return m_meetingType; }
    void setMeetingType(AssistantMeetingType type);
    QString meetingTypeName() const { return rawValue(m_meetingType); }
    void setMeetingTypeName(const QString &raw);
    const QString &side() const { return m_side; }
    void setSide(const QString &side);
    const QString &objective() const { return m_objective; }
    void setObjective(const QString &objective);
    const AssistantKindSet &disabledKinds() const { return m_disabledKinds; }
    QStringList disabledKindNames() const;
    // Switches one kind off or on for this type and seat, and keeps the choice.
    void toggleKind(AssistantSuggestionKind kind);
    Q_INVOKABLE void toggleKindName(const QString &raw);
    AssistantContextLevel contextLevel() const { return m_contextLevel; }
    void setContextLevel(AssistantContextLevel level);
    QString contextLevelName() const { return rawValue(m_contextLevel); }
    void setContextLevelName(const QString &raw);
    // The user picked the type or seat: the meeting's own no longer replace them.
    bool wasCustomized() const { return m_customized; }
    void setCustomized(bool customized) { m_customized = customized; }

Q_SIGNALS:
    void changed();
    // The type, seat, goal or kinds changed: the status section is written again.
    void touched();
    void contextLevelChanged();

private:
    void loadDisabledKinds();

    const AssistantCall &m_call;
    AssistantMeetingType m_meetingType = AssistantMeetingType::General;
    QString m_side;
    QString m_objective;
    AssistantKindSet m_disabledKinds;
    AssistantContextLevel m_contextLevel = AssistantContextLevel::Related;
    bool m_customized = false;
};
