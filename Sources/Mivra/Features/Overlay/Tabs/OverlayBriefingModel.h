#pragma once

// The assistant's start-up briefing in the assistant tab, as up to four folding sections: what
// it understood of the meeting, the user's talking points, the shared agenda (each line with its
// covered mark, which a click flips through the assistant) and open items carried over from
// earlier meetings (three at most, each with up to three of its meetings). Which sections are
// folded is stored under fixed keys, shared by every overlay and kept across launches.
//
// Before a section has anything to show, `state` says why: the assistant is still preparing,
// its preparation failed, or there is nothing for this meeting. Main thread only.

#include "Features/Overlay/Tabs/OverlayBriefingRows.h"
#include "Live/MeetingAssistantModel.h"
#include "Preferences/UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class OverlayBriefingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The assistant tab owns its briefing.")
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(bool understoodShown READ understoodShown NOTIFY changed)
    Q_PROPERTY(QString understood READ understood NOTIFY changed)
    Q_PROPERTY(bool talkingPointsShown READ talkingPointsShown NOTIFY changed)
    Q_PROPERTY(QString talkingPointsStat READ talkingPointsStat NOTIFY changed)
    // Over the talking points: why they are missing or where they come from, or empty.
    Q_PROPERTY(QString talkingPointsNote READ talkingPointsNote NOTIFY changed)
    Q_PROPERTY(bool talkingPointsFromAgenda READ talkingPointsFromAgenda NOTIFY changed)
    Q_PROPERTY(bool sharedAgendaShown READ sharedAgendaShown NOTIFY changed)
    Q_PROPERTY(QString sharedAgendaStat READ sharedAgendaStat NOTIFY changed)
    Q_PROPERTY(bool previousMeetingsShown READ previousMeetingsShown NOTIFY changed)
    Q_PROPERTY(QString previousMeetingsStat READ previousMeetingsStat NOTIFY changed)
    Q_PROPERTY(OverlayBriefingRows *talkingPoints READ talkingPoints CONSTANT)
    Q_PROPERTY(OverlayBriefingRows *sharedAgenda READ sharedAgenda CONSTANT)
    Q_PROPERTY(OverlayBriefingRows *carryovers READ carryovers CONSTANT)
    Q_PROPERTY(bool understoodExpanded READ understoodExpanded WRITE setUnderstoodExpanded NOTIFY
                   foldsChanged)
    Q_PROPERTY(bool talkingPointsExpanded READ talkingPointsExpanded WRITE setTalkingPointsExpanded
                   NOTIFY foldsChanged)
    Q_PROPERTY(bool sharedAgendaExpanded READ sharedAgendaExpanded WRITE setSharedAgendaExpanded
                   NOTIFY foldsChanged)
    Q_PROPERTY(bool previousMeetingsExpanded READ previousMeetingsExpanded WRITE
                   setPreviousMeetingsExpanded NOTIFY foldsChanged)
public:
    // Shown: at least one section; otherwise why there is none.
    enum class State { Empty, Loading, Shown, Failed };
    Q_ENUM(State)

    static constexpr auto understoodKey = "assistantUnderstoodExpanded";
    static constexpr auto talkingPointsKey = "assistantTalkingPointsExpanded";
    static constexpr auto sharedAgendaKey = "assistantSharedAgendaExpanded";
    static constexpr auto previousMeetingsKey = "assistantPreviousMeetingsExpanded";

    explicit OverlayBriefingModel(QObject *parent = nullptr);

    void setAssistant(MeetingAssistantModel *assistant);
    // Where the fold flags live (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);

    State state() const;
    bool understoodShown() const;
    QString understood() const;
    bool talkingPointsShown() const;
    QString talkingPointsStat() const;
    QString talkingPointsNote() const;
    bool talkingPointsFromAgenda() const;
    bool sharedAgendaShown() const;
    QString sharedAgendaStat() const;
    bool previousMeetingsShown() const;
    QString previousMeetingsStat() const;
    OverlayBriefingRows *talkingPoints() const { return m_talkingPoints; }
    OverlayBriefingRows *sharedAgenda() const { return m_sharedAgenda; }
    OverlayBriefingRows *carryovers() const { return m_carryovers; }

    bool understoodExpanded() const { return flag(understoodKey, true); }
    void setUnderstoodExpanded(bool open) { setFlag(understoodKey, open); }
    bool talkingPointsExpanded() const { return flag(talkingPointsKey, false); }
    void setTalkingPointsExpanded(bool open) { setFlag(talkingPointsKey, open); }
    bool sharedAgendaExpanded() const { return flag(sharedAgendaKey, false); }
    void setSharedAgendaExpanded(bool open) { setFlag(sharedAgendaKey, open); }
    bool previousMeetingsExpanded() const { return flag(previousMeetingsKey, false); }
    void setPreviousMeetingsExpanded(bool open) { setFlag(previousMeetingsKey, open); }

    // A click on a line flips its mark: a talking point in its own scope, an agenda line in the
    // shared one (the same line in both lists flips in both).
    Q_INVOKABLE void toggleTalkingPoint(int row);
    Q_INVOKABLE void toggleAgendaItem(int row);

Q_SIGNALS:
    void changed();
    void foldsChanged();

private:
    void refresh();
    void toggle(const AssistantPreparedItem &item, AssistantPrepScope scope);
    bool flag(const char *key, bool fallback) const;
    void setFlag(const char *key, bool open);
    UserDefaults &defaults() const;
    QList<OverlayBriefingRows::Row> prepRows(const QList<AssistantPreparedItem> &items) const;

    QPointer<MeetingAssistantModel> m_assistant;
    QPointer<UserDefaults> m_defaults;
    QMetaObject::Connection m_defaultsConnection;
    OverlayBriefingRows *m_talkingPoints;
    OverlayBriefingRows *m_sharedAgenda;
    OverlayBriefingRows *m_carryovers;
};
