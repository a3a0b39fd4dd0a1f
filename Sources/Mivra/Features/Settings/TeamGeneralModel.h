#pragma once

// The workspace's general tab: name, auto-join, meeting language, recording mode and e-mail recap
// of the active workspace, saved by themselves. Each change waits 0.5 s for the next; then the
// newest values go through the workspace's serial write queue (`AuthManager`) as at most two
// requests: the workspace fields that changed (admins only) and the member's own auto-join mode.
// A write loop takes every value that arrives while it writes, so nothing typed meanwhile is lost;
// a workspace switch writes the unsaved edit to the workspace it was made for and shows the new
// one's values. An account switch or sign-out drops it instead (it is never written with another
// session), and then shows the next account's values. An answer applies to the form only while
// nothing changed it since what was sent was read: the newest edit always wins.

#include "Models/ScreenModel.h"
#include "SettingsClock.h"
#include "UI/Kit/Logic/Choice.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

struct TeamGeneralSettings {
    QString teamName;
    QString language = QStringLiteral("en");
    bool recordVideo = true;
    bool teamAutoJoin = false;
    MemberAutoJoinMode memberAutoJoin = MemberAutoJoinMode::created;
    bool emailRecap = true;
    bool operator==(const TeamGeneralSettings &) const = default;

    static TeamGeneralSettings of(const std::optional<Team> &team);
};

class TeamGeneralModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString teamName READ teamName WRITE setTeamName NOTIFY formChanged)
    Q_PROPERTY(QString language READ language NOTIFY formChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY formChanged)
    Q_PROPERTY(bool recordVideo READ recordVideo NOTIFY formChanged)
    Q_PROPERTY(QString recordingModeLabel READ recordingModeLabel NOTIFY formChanged)
    Q_PROPERTY(bool autoJoin READ autoJoin WRITE setAutoJoin NOTIFY formChanged)
    Q_PROPERTY(AutoJoinOption selectedOption READ selectedOption NOTIFY formChanged)
    Q_PROPERTY(bool emailRecap READ emailRecap WRITE setEmailRecap NOTIFY formChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY teamChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY saveStateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveStateChanged)
    // (value, label) pairs of the two dropdowns.
    Q_PROPERTY(QList<Kit::Choice> languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QList<Kit::Choice> recordingOptions READ recordingOptions CONSTANT)
public:
    // The three rows of the auto-join selector.
    enum class AutoJoinOption { EveryTeamMeeting, MeetingsIOrganize, OnlyWhenInvited };
    Q_ENUM(AutoJoinOption)

    explicit TeamGeneralModel(QObject *parent = nullptr);
    ~TeamGeneralModel() override;

    QString teamName() const { return m_form.teamName; }
    void setTeamName(const QString &name);
    QString language() const { return m_form.language; }
    QString languageLabel() const;
    bool recordVideo() const { return m_form.recordVideo; }
    QString recordingModeLabel() const;
    bool autoJoin() const { return m_form.teamAutoJoin; }
    void setAutoJoin(bool on);
    AutoJoinOption selectedOption() const;
    bool emailRecap() const { return m_form.emailRecap; }
    void setEmailRecap(bool on);
    bool isAdmin() const;
    bool saving() const { return m_saving; }
    bool saved() const { return m_savedAt.isValid(); }
    QDateTime savedAt() const { return m_savedAt; }
    QString saveError() const { return m_error.value_or(QString()); }
    QList<Kit::Choice> languageOptions() const;
    QList<Kit::Choice> recordingOptions() const;

    Q_INVOKABLE void selectLanguage(const QString &code);
    Q_INVOKABLE void selectRecordingMode(const QString &value);
    Q_INVOKABLE void selectOption(AutoJoinOption option);

    TeamGeneralSettings current() const { return m_form; }
    std::optional<TeamGeneralSettings> persisted() const { return m_persisted; }
    // The pause before a write (0.5 s) and the clock it is measured on.
    void setClock(SettingsClock *clock) { m_clock = clock; }
    static constexpr int debounceMsecs = 500;

Q_SIGNALS:
    void formChanged();
    void saveStateChanged();

protected:
    void reload() override { syncFromTeam(); }

private:
    void syncFromTeam();
    // Watches the session the form was loaded in: its end drops the unsaved edit.
    void followSession();
    void sessionEnded();
    bool sessionLeft() const { return m_loadedSession && m_loadedSession->isCancelled(); }
    void edit(TeamGeneralSettings next);
    void apply(const TeamGeneralSettings &settings);
    void scheduleSave(const TeamGeneralSettings &settings);
    // A value whose pause ended, with the form's revision it was read at.
    struct Pending {
        TeamGeneralSettings settings;
        quint64 revision = 0;
    };
    void debounceFired(Pending pending, quint64 generation, QString teamId);
    QCoro::Task<void> drainSaveQueue(QString teamId, quint64 generation, Cancellation cancellation);
    bool stillFor(quint64 generation, const QString &teamId) const;
    void setSaving(bool saving);
    void cancelDebounce();
    SettingsClock &clock() const { return m_clock ? *m_clock : SettingsClock::system(); }

    TeamGeneralSettings m_form;
    bool m_saving = false;
    QDateTime m_savedAt;
    std::optional<QString> m_error;
    std::optional<TeamGeneralSettings> m_persisted;
    // Raised by every change of the form, whoever made it.
    quint64 m_formRevision = 0;
    std::optional<Pending> m_pending;
    std::optional<quint64> m_debounce;
    // The value whose pause runs.
    std::optional<TeamGeneralSettings> m_scheduled;
    quint64 m_generation = 0;
    std::optional<quint64> m_activeSaveGeneration;
    std::optional<QString> m_loadedTeamId;
    bool m_loadedIsAdmin = false;
    SettingsClock *m_clock = nullptr;
    Cancellation m_loadedSession;
    QMetaObject::Connection m_sessionEnd;
    bool m_awaitingSession = false;
};

// Writes the difference between two values of a workspace's settings: the workspace fields (only
// with `canEditTeam`; an emptied name sends nothing at all), then the member's mode. Returns what
// the service now holds and the failure's text, if any. Never throws.
QCoro::Task<std::pair<TeamGeneralSettings, std::optional<QString>>>
persistTeamSettings(QPointer<APIClient> api, TeamGeneralSettings settings,
                    TeamGeneralSettings previous, QString teamId, bool canEditTeam,
                    Cancellation cancellation = {});
