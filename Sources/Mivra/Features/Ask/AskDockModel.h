#pragma once

// The one Ask conversation of the program, behind the window's `AskDock`: whether the dock is
// open and how wide, which meeting the chat is about, the scope picker's rows, mention lookups,
// answer actions (status of action items, Slack, citations and time links) and the launcher's
// text. Its parts own the rest: `chat` (the turns with the streamed answer, earlier chats) and
// `context` (the context chips and starters, and the ready watch behind the launcher's nudge).
//
// Every Ask request is scoped to the active workspace and does nothing without one. Failures show
// where they happen (in the turn, the list's error text, the share panel); Ask never signs anyone
// out. Main thread only.

#include "API/Models/Ask.h"
#include "API/Models/Review.h"
#include "API/Models/Slack.h"
#include "Contracts/AskDock.h"
#include "Features/Ask/AskChatModel.h"
#include "Features/Ask/AskContextModel.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>

class APIClient;
class AuthManager;
class LinkOpener;
class Navigator;
class UserDefaults;

// One meeting row of the scope picker and of the mention list.
class AskMeetingRow {
    Q_GADGET
    QML_VALUE_TYPE(askMeetingRow)
    Q_PROPERTY(QString uriId MEMBER uriId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool checked MEMBER checked CONSTANT)
public:
    QString uriId;
    QString title;
    QString subtitle;
    bool checked = false;
};

class AskDockModel : public AskDock {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program's Ask dock is App.askDock.")
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY scopeChanged)
    Q_PROPERTY(QString scopeId READ scopeId NOTIFY scopeChanged)
    Q_PROPERTY(QString scopeTitle READ scopeTitle NOTIFY scopeChanged)
    // The page's meeting when it is not the chat's scope: offered as the next scope.
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY scopeChanged)
    Q_PROPERTY(QString offerTitle READ offerTitle NOTIFY scopeChanged)
    Q_PROPERTY(bool pageLive READ pageLive NOTIFY scopeChanged)
    Q_PROPERTY(AskChatModel *chat READ chat CONSTANT)
    Q_PROPERTY(AskContextModel *context READ context CONSTANT)
    Q_PROPERTY(bool unread READ unread NOTIFY launcherChanged)
    Q_PROPERTY(bool hasNudge READ hasNudge NOTIFY launcherChanged)
    Q_PROPERTY(QString launcherLabel READ launcherLabel NOTIFY launcherChanged)
    Q_PROPERTY(bool launcherDot READ launcherDot NOTIFY launcherChanged)
    Q_PROPERTY(bool launcherHighlighted READ launcherHighlighted NOTIFY launcherChanged)
    Q_PROPERTY(bool slackConnected READ slackConnected NOTIFY slackChanged)
    Q_PROPERTY(
        bool privacyDismissed READ privacyDismissed WRITE setPrivacyDismissed NOTIFY privacyChanged)
    Q_PROPERTY(bool meetingsLoaded READ meetingsLoaded NOTIFY meetingsChanged)
    Q_PROPERTY(QString meetingsError READ meetingsError NOTIFY meetingsChanged)
    Q_PROPERTY(QString pickerQuery READ pickerQuery WRITE setPickerQuery NOTIFY pickerChanged)
    Q_PROPERTY(QList<AskMeetingRow> pickerRows READ pickerRows NOTIFY pickerChanged)
public:
    AskDockModel(APIClient *api, AuthManager *auth, Navigator *navigator, LinkOpener *links,
                 UserDefaults &defaults, QObject *parent = nullptr);
    ~AskDockModel() override;

    // AskDock
    bool isOpen() const override { return m_open; }
    void setOpen(bool open) override;
    double width() const override;
    void toggle() override;
    void setPageMeeting(const AskPageMeeting &meeting) override;
    QString pageMeetingId() const override
    {
        return m_pageMeeting ? m_pageMeeting->uriId : QString();
    }

    // The dock's resize handle: the width as dragged, stored; read back within 340 to 640.
    Q_INVOKABLE void resize(double width);

    std::optional<AskScope> scope() const { return m_scope; }
    bool hasScope() const { return m_scope.has_value(); }
    QString scopeId() const { return m_scope ? m_scope->uriId : QString(); }
    QString scopeTitle() const { return m_scope ? m_scope->title : QString(); }
    std::optional<AskScope> offer() const;
    bool hasOffer() const { return offer().has_value(); }
    QString offerTitle() const { return offer() ? offer()->title : QString(); }
    bool pageLive() const;
    AskChatModel *chat() const { return m_chat; }
    AskContextModel *context() const { return m_context; }
    bool unread() const { return m_unread; }
    bool hasNudge() const { return m_nudge.has_value(); }
    std::optional<AskNudge> nudge() const { return m_nudge; }
    QString launcherLabel() const;
    bool launcherDot() const;
    bool launcherHighlighted() const;
    bool slackConnected() const { return m_slackConnected; }
    bool privacyDismissed() const { return m_privacyDismissed; }
    void setPrivacyDismissed(bool dismissed);
    bool meetingsLoaded() const { return m_meetings.has_value(); }
    const std::optional<QList<Review>> &meetings() const { return m_meetings; }
    QString meetingsError() const { return m_meetingsError; }
    QString pickerQuery() const { return m_pickerQuery; }
    void setPickerQuery(const QString &query);
    QList<AskMeetingRow> pickerRows() const;
    const QList<AskPerson> &people() const { return m_people; }
    const QList<AssistantAskMention> &searchedMentions() const { return m_searchedMentions; }
    bool mentionSearchPending() const { return m_mentionSearchPending; }

    // The starter or context chip at `index` asked in the chat (a chip asks its question, not
    // its label).
    Q_INVOKABLE void askStarter(int index);
    void setScope(const std::optional<AskScope> &scope);
    // The picker's choice: a meeting's public id, or empty for the whole workspace.
    Q_INVOKABLE void chooseScope(const QString &uriId);
    // The offer banner's "Ask about it": a new chat about the page's meeting.
    Q_INVOKABLE void acceptOffer();
    // The launcher's click: the nudged meeting in a new chat, else the dock as it was.
    Q_INVOKABLE void openFromLauncher();

    // Test seams: the ready watch's first wait and later pauses (the context's), the live chips'
    // pause. They only shorten the program's own waits.
    void setIntervals(int readyFirstMs, int readyEveryMs, int chipsEveryMs);
    struct Intervals {
        int readyFirstMs = 0;
        int readyEveryMs = 0;
        int chipsEveryMs = 0;
        int mentionWaitMs = 0;
    };
    Intervals intervals() const;

    // Mentions.
    Q_INVOKABLE void loadMeetings();
    Q_INVOKABLE void loadPeople();
    Q_INVOKABLE void searchMentionMeetings(const QString &query);
    QCoro::Task<std::optional<AssistantAskMention>> resolveMeeting(QString id);
    QCoro::Task<std::optional<AskPerson>> resolvePerson(QString email);

    // Answer actions.
    // Starts a status change; returns its number, which `actionItemStatusFinished` carries so
    // that only the view that asked takes the outcome (two answers may list the same item).
    Q_INVOKABLE int setActionItemStatus(const QString &actionItemId, const QString &status);
    Q_INVOKABLE void loadSlackStatus();
    // Posts the answer of `row` to the channel; `slackPostFinished` tells how it went.
    Q_INVOKABLE void shareToSlack(int row, const QString &channelId);
    // The workspace's Slack channels for the share panel, sorted by name.
    struct SlackChannels {
        enum class Outcome { Loaded, NoWorkspace, Failed };
        Outcome outcome = Outcome::Failed;
        QList<SlackChannel> channels;
    };
    QCoro::Task<SlackChannels> slackChannels();
    // Posts the answer of the turn `turnId` to the channel: the failure's text, empty when it
    // was posted.
    QCoro::Task<QString> postToSlack(QString turnId, QString channelId);
    Q_INVOKABLE void seek(double seconds, const QString &meetingId = QString());
    Q_INVOKABLE void openSource(int row, int sourceIndex);
    // A link clicked in the answer of `row`: citations and time links act here, web links open
    // in the browser, anything else does nothing.
    Q_INVOKABLE void activateLink(int row, const QString &url);
    Q_INVOKABLE void openActionItem(const QString &actionItemId);

    static constexpr int kDefaultWidth = 400;
    static constexpr int kMinWidth = 340;
    static constexpr int kMaxWidth = 640;
    // A mention search waits for the typing to pause.
    static constexpr int kMentionWaitMs = 200;

Q_SIGNALS:
    void scopeChanged();
    void launcherChanged();
    void slackChanged();
    void privacyChanged();
    void meetingsChanged();
    void pickerChanged();
    void peopleChanged();
    void mentionsChanged();
    // The status change numbered `request` ended; `saved` false when the service refused it.
    void actionItemStatusFinished(int request, const QString &actionItemId, bool saved);
    // A Slack post ended: an empty `error` is success.
    void slackPostFinished(const QString &turnId, const QString &error);

protected:
    void applyOpening(AskDock::Scope scope, const QString &meetingId, bool newChat) override;
    void afterOpening(AskDock::Scope scope) override;

private:
    std::optional<QString> teamId() const;
    // What the open dock shows is asked for: its chips, the Slack status and, at an `opening` or
    // when none are listed, the earlier chats. The one place the dock's loads start.
    void loadOpen(bool opening);
    void takeHandedQuestion();
    // The chat and the context follow the scope and the page's meeting.
    void applyScope();
    void setNudge(const std::optional<AskNudge> &nudge);
    // The meeting as the page, the loaded list or the nudge know it; none when only its id is.
    std::optional<AskScope> knownScope(const QString &uriId) const;
    // The scope of a meeting; one known only by its id looks up its title.
    AskScope scopeFor(const QString &uriId);

    QCoro::Task<void> runMeetings(QString teamId);
    QCoro::Task<void> runPeople(QString teamId);
    QCoro::Task<void> runMentionSearch(QString teamId, QString query, quint64 generation);
    QCoro::Task<void> runScopeTitle(QString teamId, QString uriId);
    QCoro::Task<void> runActionItemStatus(int request, QString teamId, QString actionItemId,
                                          QString status);
    QCoro::Task<void> runSlackStatus(QString teamId, quint64 generation);
    QCoro::Task<QString> runSlackPost(std::optional<QString> teamId, QString channelId,
                                      AskTurn turn);
    QCoro::Task<void> reportSlackPost(std::optional<QString> teamId, QString channelId,
                                      AskTurn turn);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<Navigator> m_navigator;
    QPointer<LinkOpener> m_links;
    UserDefaults &m_defaults;

    bool m_open = false;
    double m_width = kDefaultWidth;
    std::optional<AskScope> m_scope;
    std::optional<AskScope> m_pageMeeting;
    AskChatModel *m_chat = nullptr;
    AskContextModel *m_context = nullptr;
    bool m_unread = false;
    std::optional<AskNudge> m_nudge;
    bool m_slackConnected = false;
    quint64 m_slackGeneration = 0;
    std::optional<QList<Review>> m_meetings;
    QString m_meetingsError;
    QList<AskPerson> m_people;
    QList<AssistantAskMention> m_searchedMentions;
    bool m_mentionSearchPending = false;
    bool m_privacyDismissed = false;
    QString m_pickerQuery;
    // The meeting whose title the scope waits for; empty when it has one.
    QString m_scopeLookup;
    int m_statusRequests = 0;

    quint64 m_mentionGeneration = 0;
    QTimer m_mentionTimer;
    QString m_mentionQuery;
};
