#pragma once

// The calendar page: the synced calendar events of the selected team members as a month grid, a
// week of day columns or one day's agenda, with the team's chips, the source, app and status
// filters, the notetaker and local-recording actions (`actions`), the scheduling links and the
// resync.
//
// It loads the shown period widened by 14 days on each side and loads again only when moving
// leaves what it loaded. Every load carries a token: only the newest applies, a load for a
// workspace that is no longer active never applies, and a failed load keeps the events shown and
// says so. The first load of a workspace shows the viewer alone when the viewer is a member, else
// everyone. Opening a meeting hands the window's details panel a target whose changes reload.

#include "CalendarEventIndex.h"
#include "CalendarLists.h"
#include "CalendarRules.h"
#include "Contracts/Navigator.h"
#include "Contracts/Recorder.h"
#include "Contracts/WindowChrome.h"
#include "Models/CalendarEventActions.h"
#include "Models/ScreenModel.h"

#include <QDateTime>
#include <QSet>
#include <QUrl>
#include <functional>

class CalendarPageModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Recorder *recorder READ recorder WRITE setRecorder NOTIFY servicesChanged)
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY servicesChanged)
    Q_PROPERTY(WindowChrome *chrome READ chrome WRITE setChrome NOTIFY servicesChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY viewChanged)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(QDate currentDay READ currentDay NOTIFY viewChanged)
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY viewChanged)
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY viewChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY viewChanged)
    Q_PROPERTY(QString agendaTitle READ agendaTitle NOTIFY viewChanged)
    Q_PROPERTY(QString agendaCount READ agendaCount NOTIFY viewChanged)
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels CONSTANT)
    Q_PROPERTY(CalendarDayListModel *monthDays READ monthDays CONSTANT)
    Q_PROPERTY(CalendarDayListModel *weekDays READ weekDays CONSTANT)
    Q_PROPERTY(CalendarEntryListModel *agenda READ agenda CONSTANT)
    Q_PROPERTY(CalendarMemberListModel *members READ members CONSTANT)
    Q_PROPERTY(QString moreMembersText READ moreMembersText NOTIFY teamChanged)
    Q_PROPERTY(CalendarFilterListModel *sourceFilters READ sourceFilters CONSTANT)
    Q_PROPERTY(CalendarFilterListModel *appFilters READ appFilters CONSTANT)
    Q_PROPERTY(CalendarFilterListModel *statusFilters READ statusFilters CONSTANT)
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY viewChanged)
    Q_PROPERTY(bool hasEvents READ hasEvents NOTIFY viewChanged)
    // Nothing is shown and the first load of the workspace, or a member switch, runs (the board
    // waits behind a spinner).
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY actionStateChanged)
    // The calendar whose scheduling link is fetched, or none.
    Q_PROPERTY(Provider schedulingProvider READ schedulingProvider NOTIFY actionStateChanged)
    Q_PROPERTY(bool googleConnected READ googleConnected NOTIFY servicesChanged)
    Q_PROPERTY(bool microsoftConnected READ microsoftConnected NOTIFY servicesChanged)
    // The page's error row: the newest failure of an event load, a resync, a scheduling link or a
    // notetaker request (an older one is replaced whichever it was); cleared by the next applied
    // load and when a notetaker request starts.
    Q_PROPERTY(QString error READ error NOTIFY actionStateChanged)
    Q_PROPERTY(CalendarEventActions *actions READ actions CONSTANT)
public:
    enum class Mode { Month, Week, Day };
    Q_ENUM(Mode)
    enum class Provider { NoProvider, Google, Outlook };
    Q_ENUM(Provider)

    explicit CalendarPageModel(QObject *parent = nullptr);

    Recorder *recorder() const { return m_recorder; }
    void setRecorder(Recorder *recorder);
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);
    WindowChrome *chrome() const { return m_chrome; }
    void setChrome(WindowChrome *chrome);
    // Where outside links go (the desktop's browser by default; only web links are handed on).
    void setUrlOpener(std::function<bool(const QUrl &)> open) { m_openUrl = std::move(open); }
    // The clock (tests pin it).
    void setClock(std::function<QDateTime()> now);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    static QStringList modeLabels();
    QDate currentDay() const { return m_current.toLocalTime().date(); }
    QDate selectedDay() const { return m_selectedDay; }
    QString navigationTitle() const;
    QString headerSubtitle() const;
    QString agendaTitle() const { return CalendarRules::agendaTitle(currentDay()); }
    QString agendaCount() const;
    static QStringList weekdayLabels() { return CalendarRules::weekdayLabels(); }
    CalendarDayListModel *monthDays() const { return m_monthDays; }
    CalendarDayListModel *weekDays() const { return m_weekDays; }
    CalendarEntryListModel *agenda() const { return m_agenda; }
    // The meetings of the week board's column `column` (0 to 6), in order; none past the week.
    Q_INVOKABLE CalendarEntryListModel *weekEntries(int column) const;
    CalendarMemberListModel *members() const { return m_members; }
    QString moreMembersText() const;
    CalendarFilterListModel *sourceFilters() const { return m_sourceFilters; }
    CalendarFilterListModel *appFilters() const { return m_appFilters; }
    CalendarFilterListModel *statusFilters() const { return m_statusFilters; }
    bool hasActiveFilters() const { return m_filters.isActive(); }
    bool hasEvents() const { return !m_index.events().isEmpty(); }
    bool loading() const
    {
        return !hasEvents() &&
               (status() == Status::Loading || (m_loaderLoad != 0 && applies(m_loaderLoad)));
    }
    bool syncing() const { return m_syncs > 0; }
    Provider schedulingProvider() const { return m_schedulingProvider; }
    bool googleConnected() const;
    bool microsoftConnected() const;
    QString error() const { return m_error; }
    CalendarEventActions *actions() const { return m_actions; }

    const CalendarEventIndex &index() const { return m_index; }
    QDateTime currentDate() const { return m_current; }
    QSet<QString> selectedUserIds() const { return m_selectedUserIds; }
    std::optional<CalendarRules::Window> loadedWindow() const { return m_loadedWindow; }
    CalendarRules::Window visibleWindow() const;

    Q_INVOKABLE void previous() { moveDate(-1); }
    Q_INVOKABLE void next() { moveDate(1); }
    Q_INVOKABLE void moveDate(int step);
    Q_INVOKABLE void jumpToToday();
    // A click on a day of a board: that day becomes the current and selected one.
    Q_INVOKABLE void selectDay(const QDate &day);
    // The month cell's "+N more": that day in day mode.
    Q_INVOKABLE void openDay(const QDate &day);
    // A meeting picked on a board: its details panel opens.
    Q_INVOKABLE void openEvent(const QString &eventId);
    Q_INVOKABLE void toggleMember(const QString &userId);
    Q_INVOKABLE void selectAllMembers();
    Q_INVOKABLE void toggleSource(const QString &key);
    Q_INVOKABLE void toggleApp(const QString &key);
    Q_INVOKABLE void toggleStatus(const QString &key);
    Q_INVOKABLE void resetFilters();
    Q_INVOKABLE void sync();
    Q_INVOKABLE void scheduleGoogle() { schedule(Provider::Google); }
    Q_INVOKABLE void scheduleOutlook() { schedule(Provider::Outlook); }
    Q_INVOKABLE void openWebCalendar();
    Q_INVOKABLE void openIntegrations();
    Q_INVOKABLE void openJoinLink(const QString &eventId);

Q_SIGNALS:
    void servicesChanged();
    void viewChanged();
    void actionStateChanged();
    // An applied event load (tests wait for it).
    void eventsApplied();

protected:
    void reload() override;
    void clearData() override;

private:
    QCoro::Task<void> load();
    // `showLoader`: a member switch, whose load shows the spinner over an empty board.
    QCoro::Task<void> loadEvents(bool showLoader = false);
    QCoro::Task<void> runSync();
    QCoro::Task<void> runSchedule(Provider provider);
    void schedule(Provider provider);
    void startLoadEvents(bool showLoader = false);
    void reloadIfOutsideLoadedWindow();
    void applyEvents(QList<CalendarEvent> events, const CalendarRules::Window &window);
    void rebuildIndex();
    void rebuildViews();
    void buildBoard(Mode mode);
    bool boardIsCurrent(Mode mode) const;
    void rebuildMembers();
    void rebuildFilters();
    CalendarEntryView entryView(const CalendarEventIndex::Entry &entry, const QDateTime &now,
                                QDateTime &validUntil) const;
    QColor colorForMemberId(const QString &id) const;
    bool canLoad() const;
    std::optional<QString> viewerId() const;
    void setError(const QString &text);
    CalendarRules::DisplayMode ruleMode() const;

    QPointer<Recorder> m_recorder;
    QPointer<Navigator> m_navigator;
    QPointer<WindowChrome> m_chrome;
    std::function<bool(const QUrl &)> m_openUrl;
    std::function<QDateTime()> m_now;
    CalendarEventActions *m_actions;

    Mode m_mode = Mode::Week;
    QDateTime m_current;
    QDate m_selectedDay;
    QList<TeamMemberUser> m_team;
    QHash<QString, qsizetype> m_memberAt; // a member's place in m_team
    // The team's answer is awaited (by the load numbered `m_teamLoad`).
    bool m_teamPending = false;
    quint64 m_teamLoad = 0;
    QSet<QString> m_selectedUserIds;
    CalendarEventIndex::Filters m_filters;
    CalendarEventIndex m_index;
    std::optional<CalendarRules::Window> m_loadedWindow;
    int m_syncs = 0;              // resyncs running (a press during one starts another)
    Token m_loaderLoad = 0;       // the member switch's load, while it runs
    bool m_wasConfirming = false; // a record request ran at the last look
    Provider m_schedulingProvider = Provider::NoProvider;
    QString m_error;

    // What each mode's board was built from: the views' generation (bumped by every change they
    // show) and the moment its first clock-bound fact (today, a meeting's end) turns. A board
    // still current is shown again as it stands.
    struct BoardBuild {
        quint64 generation = 0;
        QDateTime validUntil;
    };
    quint64 m_viewGeneration = 1;
    BoardBuild m_boards[3];
    CalendarDayListModel *m_monthDays;
    CalendarDayListModel *m_weekDays;
    // The week's days list their counts; their meetings are here, a list per column.
    static constexpr int kWeekColumns = 7;
    CalendarEntryListModel *m_weekEntries[kWeekColumns];
    CalendarEntryListModel *m_noEntries;
    CalendarEntryListModel *m_agenda;
    CalendarMemberListModel *m_members;
    CalendarFilterListModel *m_sourceFilters;
    CalendarFilterListModel *m_appFilters;
    CalendarFilterListModel *m_statusFilters;
};
