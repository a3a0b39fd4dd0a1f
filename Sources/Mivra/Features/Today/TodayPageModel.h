#pragma once

// The Today page's model. For the active workspace it loads, all at once, the finished meetings,
// those still processing, the notetaker meetings live now, the action items and the calendar
// events of this week and the next; from them it derives every list the page shows (agenda, now,
// recent summaries, the week strip and its sentence, what needs the user). While the page is
// shown it loads again 30 s after each load ends.
//
// Loads follow the screen model's rules: only the newest applies, a cancelled or superseded one
// says nothing and leaves `loading` to the newer one, a workspace switch empties the lists before
// the new workspace's requests go out, and a failed first load shows an error (with Retry)
// rather than an empty dashboard; a refresh applies each of its five answers that arrived, and
// what failed keeps what it showed (and the page says so).
//
// The lists are worked out from the records and the clock apart from the model: a load or a
// minute's turn over thousands of records works them out on a worker thread, and the newest one
// shows (the event actions' state, which request runs, is set on the rows as they are shown).
//
// The event actions: sending the notetaker to an event (one request at a time; a recurring event
// asks first for this meeting or the series) and recording an event on this computer; the last
// failure shows in the page's banner. The recording card's marked moments go to the
// recorder's note queue; the card shows a mark as saved only once the service took it.

#include "Contracts/Navigator.h"
#include "Contracts/Recorder.h"
#include "Models/CalendarEventActions.h"
#include "Models/RowList.h"
#include "Models/ScreenModel.h"
#include "TodayRowTypes.h"
#include "TodayRules.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TodayPageModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Recorder *recorder READ recorder WRITE setRecorder NOTIFY recorderChanged)
    // Where "record locally" shows the recorder.
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY recorderChanged)
    // The event actions (the notetaker with its scope question, recording here), shared with the
    // calendar; the last failure is their `error`.
    Q_PROPERTY(CalendarEventActions *actions READ actions CONSTANT)
    // Nothing of this workspace has arrived yet (the sections show their skeletons).
    Q_PROPERTY(bool loading READ loading NOTIFY listsChanged)
    // The lists, each of one row type (`TodayRowTypes.h`).
    Q_PROPERTY(TypedListModel *agenda READ agenda CONSTANT)
    // Today's meetings the agenda leaves out (a day of more than it lists), and the line that
    // says so ("12 more meetings today"; empty: none left out).
    Q_PROPERTY(int agendaMore READ agendaMore NOTIFY listsChanged)
    Q_PROPERTY(QString agendaMoreText READ agendaMoreText NOTIFY listsChanged)
    Q_PROPERTY(TypedListModel *needs READ needs CONSTANT)
    Q_PROPERTY(TypedListModel *weekDays READ weekDays CONSTANT)
    Q_PROPERTY(TypedListModel *liveBots READ liveBots CONSTANT)
    Q_PROPERTY(TypedListModel *processing READ processing CONSTANT)
    Q_PROPERTY(TypedListModel *recent READ recent CONSTANT)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY listsChanged)
    Q_PROPERTY(QString headerRecap READ headerRecap NOTIFY listsChanged)
    // The week sentence's two runs, escaped for the rich text that draws them.
    Q_PROPERTY(QString weekLeftMarkup READ weekLeftMarkup NOTIFY listsChanged)
    Q_PROPERTY(QString weekRecordedMarkup READ weekRecordedMarkup NOTIFY listsChanged)
    // The recording card: its title, the open mark's time ("12:34"; empty: editor closed), the
    // remark typed for it, and the saving state of the last mark.
    Q_PROPERTY(QString recordingTitle READ recordingTitle NOTIFY recordingChanged)
    Q_PROPERTY(QString pendingMark READ pendingMark NOTIFY markChanged)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY markChanged)
    Q_PROPERTY(MarkState markState READ markState NOTIFY markChanged)
    Q_PROPERTY(QString markMessage READ markMessage NOTIFY markChanged)
public:
    // Saving: handed to the recorder, not taken by the service yet (it keeps trying). Saved:
    // taken. Refused: the recorder had no recording to hold it; the editor stays open with it.
    enum class MarkState { None, Saving, Saved, Refused };
    Q_ENUM(MarkState)

    explicit TodayPageModel(QObject *parent = nullptr);
    // A flood of records is freed on a worker thread.
    ~TodayPageModel() override;

    // The loaded records, each id once (as first listed).
    struct Records {
        QList<Review> reviews; // the finished meetings, then those processing
        QList<Review> liveBots;
        QList<ActionItem> items;
        QList<CalendarEvent> events;
        qsizetype size() const
        {
            return reviews.size() + liveBots.size() + items.size() + events.size();
        }
    };
    // What the page shows of the records at one moment, before the event actions' state.
    struct Lists {
        QList<AgendaEventRow> agenda;
        int agendaMore = 0;
        QList<NeedRowData> needs;
        QList<WeekDayRow> weekDays;
        QList<LiveBotRow> liveBots;
        QList<ProcessingRowData> processing;
        QList<RecentMeetingRow> recent;
        QString headerRecap;
        QString weekLeft;
        QString weekRecorded;
    };
    // Neither reads the model, so a worker thread runs them: the records of the answers (the
    // finished and processing meetings one list), and the lists of the records.
    static Records merged(const QList<Review> &finished, const QList<Review> &processing,
                          QList<Review> liveBots, QList<ActionItem> items,
                          QList<CalendarEvent> events);
    static Lists listsOf(const Records &records, const TodayRules::TodayClock &now,
                         const QString &userEmail);

    Recorder *recorder() const { return m_recorder; }
    void setRecorder(Recorder *recorder);
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);
    CalendarEventActions *actions() const { return m_actions; }
    bool loading() const { return !m_loaded && status() != Status::Error; }
    RowList<AgendaEventRow> *agenda() const { return m_agenda; }
    int agendaMore() const { return m_lists.agendaMore; }
    QString agendaMoreText() const
    {
        return m_lists.agendaMore > 0 ? TodayRules::agendaMoreText(m_lists.agendaMore) : QString();
    }
    RowList<NeedRowData> *needs() const { return m_needs; }
    RowList<WeekDayRow> *weekDays() const { return m_weekDays; }
    RowList<LiveBotRow> *liveBots() const { return m_liveBots; }
    RowList<ProcessingRowData> *processing() const { return m_processing; }
    RowList<RecentMeetingRow> *recent() const { return m_recent; }
    QString dateLine() const;
    QString headerRecap() const { return m_lists.headerRecap; }
    QString weekLeftMarkup() const { return m_lists.weekLeft.toHtmlEscaped(); }
    QString weekRecordedMarkup() const { return m_lists.weekRecorded.toHtmlEscaped(); }
    QString recordingTitle() const;
    QString pendingMark() const { return m_pendingMark; }
    QString noteText() const { return m_noteText; }
    void setNoteText(const QString &text);
    MarkState markState() const { return m_markState; }
    QString markMessage() const;

    // Pins the clock (tests); an invalid `now` follows the real one.
    void setClock(const QDateTime &now, const QTimeZone &zone, const QLocale &locale);
    TodayRules::TodayClock clock() const;
    const QList<CalendarEvent> &events() const { return m_records.events; }
    const QList<Review> &reviews() const { return m_records.reviews; }

    // Loads everything for the active workspace; the newest call wins.
    QCoro::Task<void> refresh();
    // Works the lists out again (the clock moved); over a flood of records they show once worked
    // out on a worker thread.
    Q_INVOKABLE void rederive();

    // The meeting's record for the navigator; an empty one when the meeting is not listed.
    Q_INVOKABLE MeetingRecord meeting(const QString &reviewId) const;
    // What the details panel shows for an event; null when the event is gone.
    Q_INVOKABLE QVariant panelTarget(const QString &eventId);

    // A need's button: sends the notetaker to its event (asking first for a series), opens its
    // meeting, or shows the action items.
    Q_INVOKABLE void actOnNeed(const QString &needId);

    Q_INVOKABLE void markMoment();
    Q_INVOKABLE void saveMark();
    Q_INVOKABLE void dismissMark();

Q_SIGNALS:
    void recorderChanged();
    void listsChanged();
    void recordingChanged();
    void markChanged();

protected:
    void reload() override { refresh(); }
    void clearData() override;

private:
    // Works the lists out now and shows them.
    void derive();
    QCoro::Task<void> deriveApart();
    // Shows the lists worked out last, with the event actions' state.
    void show();
    QString userEmail() const;
    // The answers of a load, each as it arrived or as kept of the last load's.
    struct Answers {
        QList<Review> summary;
        QList<Review> processing;
        QList<Review> live;
        QList<ActionItem> items;
        QList<CalendarEvent> events;
        qsizetype size() const
        {
            return summary.size() + processing.size() + live.size() + items.size() + events.size();
        }
    };
    // What a load keeps of its answers, and the lists of them.
    struct Worked {
        QList<Review> summary;
        QList<Review> processing;
        Records records;
        Lists lists;
    };
    // The records and answers this model let go of, freed on a worker thread when many.
    void letGo(Records records, QList<Review> finished, QList<Review> processing,
               QList<Review> live = {}, QList<ActionItem> items = {});
    void noteSent(const QString &noteId);

    QPointer<Recorder> m_recorder;
    QPointer<Navigator> m_navigator;
    CalendarEventActions *m_actions;
    RowList<AgendaEventRow> *m_agenda;
    RowList<NeedRowData> *m_needs;
    RowList<WeekDayRow> *m_weekDays;
    RowList<LiveBotRow> *m_liveBots;
    RowList<ProcessingRowData> *m_processing;
    RowList<RecentMeetingRow> *m_recent;
    // What the sections read of the last answers (`TodayRules::keptMeetings` ...).
    Records m_records;
    QList<Review> m_summaryReviews;
    QList<Review> m_processingReviews;
    bool m_loaded = false;
    Lists m_lists;
    // Bumped by every working out of the lists: one done apart shows only while it is the newest.
    quint64 m_listsSerial = 0;

    QString m_pendingMark;
    QString m_noteText;
    MarkState m_markState = MarkState::None;
    QString m_markNoteId;
    QString m_lastMark;

    QDateTime m_fixedNow;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    QLocale m_locale;
};
