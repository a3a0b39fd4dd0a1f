#pragma once

// The "Add live meeting" sheet's model: the form (name, link, start, recording, summary type,
// language, visibility and extra viewers), the workspace roster the viewers come from, and the
// request that sends the notetaker into the link. Nothing is kept between openings: the sheet
// makes a new model each time. While the request runs `submitting` is true; the view disables the
// primary button and Cancel. A success emits `succeeded` and then `closeRequested`; a failure
// keeps the form filled and shows the message.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "CallAtDaysModel.h"
#include "Models/ScreenModel.h"
#include "UI/Kit/Logic/Choice.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

#include "API/Models/Workspace.h"

class AddLiveMeetingModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString link MEMBER m_link NOTIFY changed)
    // "yyyy-MM-dd HH:mm" in local time. Text that is no date leaves `callAtValid` false, and the
    // form is not sent until the date is mended.
    Q_PROPERTY(QString callAtText READ callAtText WRITE setCallAtText NOTIFY changed)
    Q_PROPERTY(bool callAtValid READ callAtValid NOTIFY changed)
    // The chosen day (local), for the calendar's mark.
    Q_PROPERTY(int callAtYear READ callAtYear NOTIFY changed)
    Q_PROPERTY(int callAtMonth READ callAtMonth NOTIFY changed)
    Q_PROPERTY(int callAtDay READ callAtDay NOTIFY changed)
    // The month the date field's calendar shows (month 1 to 12) and its heading ("March 2025").
    Q_PROPERTY(int shownYear READ shownYear NOTIFY calendarChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY calendarChanged)
    Q_PROPERTY(QString shownMonthLabel READ shownMonthLabel NOTIFY calendarChanged)
    // The calendar's six weeks from the locale's first weekday on or before the month's first
    // day: each {year, month (1-12), day, inMonth, today}.
    Q_PROPERTY(CallAtDaysModel *shownDays READ shownDays CONSTANT)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QString recordingMode READ recordingMode WRITE setRecordingMode NOTIFY changed)
    Q_PROPERTY(QString summaryStyle READ summaryStyle WRITE setSummaryStyle NOTIFY changed)
    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY changed)
    Q_PROPERTY(QList<Kit::Choice> recordingOptions READ recordingOptions NOTIFY changed)
    Q_PROPERTY(QList<Kit::Choice> styleOptions READ styleOptions CONSTANT)
    Q_PROPERTY(QList<Kit::Choice> languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QList<Kit::Choice> visibilityOptions READ visibilityOptions CONSTANT)
    Q_PROPERTY(QString recordingLabel READ recordingLabel NOTIFY changed)
    Q_PROPERTY(QString styleLabel READ styleLabel NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY changed)
    Q_PROPERTY(bool isPrivate READ isPrivate NOTIFY changed)
    // The chosen viewers (value: the member's id, label: the name), in the order added.
    Q_PROPERTY(QList<Kit::Choice> viewers READ viewers NOTIFY changed)
    // The members the add-viewer menu offers.
    Q_PROPERTY(QList<Kit::Choice> selectableMembers READ selectableMembers NOTIFY changed)
    Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY changed)
    Q_PROPERTY(bool pickerDisabled READ pickerDisabled NOTIFY changed)
    Q_PROPERTY(RosterStatus rosterStatus READ rosterStatus NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The example link shown while the link field is empty; changes every 3 s.
    Q_PROPERTY(QString linkPlaceholder READ linkPlaceholder NOTIFY placeholderChanged)
public:
    // The workspace's members the viewer picker offers: loading, loaded or failed.
    enum class RosterStatus { RosterLoading, RosterLoaded, RosterFailed };
    Q_ENUM(RosterStatus)

    explicit AddLiveMeetingModel(QObject *parent = nullptr);

    // The example link's pause (3 s); tests may only shorten it.
    int placeholderInterval() const { return m_placeholderTimer.interval(); }
    void setPlaceholderInterval(int msecs)
    {
        m_placeholderTimer.setInterval(std::min(msecs, m_placeholderTimer.interval()));
    }

    QString callAtText() const;
    void setCallAtText(const QString &text);
    bool callAtValid() const { return m_callAtValid; }
    int callAtYear() const { return m_callAt.toLocalTime().date().year(); }
    int callAtMonth() const { return m_callAt.toLocalTime().date().month(); }
    int callAtDay() const { return m_callAt.toLocalTime().date().day(); }
    int shownYear() const { return m_shownMonth.year(); }
    int shownMonth() const { return m_shownMonth.month(); }
    QString shownMonthLabel() const;
    CallAtDaysModel *shownDays() const { return m_days; }
    QDateTime callAt() const { return m_callAt; }
    void setCallAt(const QDateTime &at);
    QString language() const { return m_language; }
    void setLanguage(const QString &code);
    QString recordingMode() const;
    void setRecordingMode(const QString &raw);
    QString summaryStyle() const { return m_style; }
    void setSummaryStyle(const QString &style);
    QString visibility() const;
    void setVisibility(const QString &raw);
    QList<Kit::Choice> recordingOptions() const;
    QList<Kit::Choice> styleOptions() const;
    QList<Kit::Choice> languageOptions() const;
    QList<Kit::Choice> visibilityOptions() const;
    QString recordingLabel() const;
    QString styleLabel() const;
    QString languageLabel() const;
    QString visibilityLabel() const;
    bool isPrivate() const { return m_private; }
    QList<Kit::Choice> viewers() const;
    QList<Kit::Choice> selectableMembers() const;
    QString pickerLabel() const;
    bool pickerDisabled() const;
    RosterStatus rosterStatus() const { return m_roster; }
    bool submitting() const { return m_submitting; }
    QString error() const { return m_error; }
    QString linkPlaceholder() const;
    bool teamRecordVideo() const;

    // The name to show for a member id: first and last name, else e-mail, else the id.
    QString memberName(const QString &id) const;

    // When the sheet appears: the workspace's language, the roster, the example links.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadTeamMembers();
    Q_INVOKABLE void addViewer(const QString &id);
    Q_INVOKABLE void removeViewer(const QString &id);
    Q_INVOKABLE void submit();

    // The date field's keys: Up and Down step the part of "yyyy-MM-dd HH:mm" at `position` (the
    // caret) by `delta`, from the last valid date when the text is none.
    Q_INVOKABLE void stepCallAt(int position, int delta);
    // The calendar: it opens on the chosen month, moves by months, and a day keeps the time.
    Q_INVOKABLE void showCallAtMonth();
    Q_INVOKABLE void shiftShownMonth(int months);
    Q_INVOKABLE void pickDay(int year, int month, int day);
    // A day of the calendar, by its row in `shownDays`.
    Q_INVOKABLE void pickShownDay(int row);

    QCoro::Task<void> loadRoster();
    QCoro::Task<void> send();

Q_SIGNALS:
    void changed();
    void placeholderChanged();
    void calendarChanged();
    void succeeded();
    void closeRequested();

protected:
    // Another workspace while the sheet shows: its roster.
    void reload() override { loadTeamMembers(); }
    void clearData() override;

private:
    QStringList selectableIds() const;

    QString m_name;
    QString m_link;
    QDateTime m_callAt = QDateTime::currentDateTime();
    QString m_callAtText;
    bool m_callAtValid = true;
    QDate m_shownMonth; // the first day of the calendar's month
    CallAtDaysModel *m_days = new CallAtDaysModel(this);
    QString m_language = QStringLiteral("en");
    int m_recordingMode = 0; // index into the recording modes
    QString m_style = QStringLiteral("general");
    bool m_private = false;
    QStringList m_viewerIds;
    QList<TeamMemberUser> m_members;
    RosterStatus m_roster = RosterStatus::RosterLoading;
    bool m_submitting = false;
    QString m_error;
    int m_placeholderIndex = 0;
    QTimer m_placeholderTimer;
};
