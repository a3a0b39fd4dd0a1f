#pragma once

// The Ask dock's chat: its turns with the answer streamed into the newest, stopping, new chats
// and the earlier chats (listed, opened, deleted).
//
// Every request is scoped to the active workspace and does nothing without one. An answer belongs
// to the chat it was asked in: a newer question, a stop, a new chat or another chat opened advance
// the ask generation, and an answer of an older generation changes nothing; its connection
// closes. The dock hands in the meeting the chat is about (`setScope`); an earlier chat opened
// hands its own back (`scopeOpened`).

#include "API/Models/Ask.h"
#include "Features/Ask/AskSessionsModel.h"
#include "Features/Ask/AskTurnsModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <memory>
#include <optional>

class APIClient;
class AuthManager;

class AskChatModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Ask dock keeps its chat.")
    Q_PROPERTY(AskTurnsModel *turns READ turns CONSTANT)
    Q_PROPERTY(bool hasTurns READ hasTurns NOTIFY turnsChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY turnsChanged)
    Q_PROPERTY(bool openingSession READ openingSession NOTIFY turnsChanged)
    Q_PROPERTY(AskSessionsModel *sessions READ sessions CONSTANT)
    Q_PROPERTY(QString sessionsError READ sessionsError NOTIFY sessionsChanged)
    Q_PROPERTY(QString activeChatId READ activeChatId NOTIFY sessionsChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY sessionsChanged)
public:
    AskChatModel(APIClient *api, AuthManager *auth, QObject *parent = nullptr);
    ~AskChatModel() override;

    AskTurnsModel *turns() const { return m_turns; }
    bool hasTurns() const { return m_turns->rowCount() > 0; }
    // An answer is on its way.
    bool pending() const;
    bool openingSession() const { return m_openingSession; }
    AskSessionsModel *sessions() const { return m_sessions; }
    QString sessionsError() const { return m_sessionsError; }
    QString activeChatId() const { return m_activeChatId; }
    QString headerTitle() const;

    // The meeting questions are asked about (none: the whole workspace), and whether clock times
    // in answers link to a meeting.
    void setScope(const std::optional<QString> &meetingId, bool clockLinks);

    // Asking. `send` drops blank questions, a question while an answer is on its way, and any
    // question without a workspace.
    void send(const QString &question, const QList<AssistantAskMention> &mentions);
    Q_INVOKABLE void sendQuestion(const QString &question) { send(question, {}); }
    Q_INVOKABLE void askAgain(int row);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void startNewChat();

    // Earlier chats.
    Q_INVOKABLE void loadSessions();
    Q_INVOKABLE void openSession(int row);
    Q_INVOKABLE void deleteSession(int row);
    // Another workspace: a new chat and no earlier ones.
    void forgetWorkspace();

    // A streamed answer's text and steps reach its turn at most once a frame: the first event at
    // once, then what came during each frame together (the newest text, the steps taken; a fast
    // stream's events in between are never laid out).
    static constexpr int kAnswerFrameMs = 16;
    // Once an answer's text is past what is kept, its turn is not laid out again, and the answer
    // has this long to end before it is stopped: a service that never stops writing is not read
    // for the life of the connection.
    static constexpr int kPastCapMs = 30000;
    int pastCapMs() const { return m_pastCap.interval(); }
    // Test hook: a shorter wait (never a longer one).
    void setPastCapMs(int ms) { m_pastCap.setInterval(std::clamp(ms, 1, kPastCapMs)); }
    // However little it shows, an answer that has not ended this long after its question is
    // stopped: a service that streams on forever (steps without end, the same text again and
    // again) is not read for the life of the connection.
    static constexpr int kAnswerLimitMs = 10 * 60 * 1000;
    int answerLimitMs() const { return m_answerLimit.interval(); }
    // Test hook: a shorter limit (never a longer one); a running limit starts again.
    void setAnswerLimitMs(int ms) { m_answerLimit.setInterval(std::clamp(ms, 1, kAnswerLimitMs)); }
    // An earlier chat opens with its latest turns, at most this many.
    static constexpr qsizetype kStoredTurns = 100;
    // All the texts of one answer's cards together (titles, items, statuses, owners, meetings,
    // speakers), as each text is cut: at most this many characters and UTF-16 units. A letter may
    // carry any number of marks, and thousands of such texts took seconds to lay out.
    static constexpr qsizetype kCardCharacters = 8000;
    static constexpr qsizetype kCardUnits = 4 * kCardCharacters;

Q_SIGNALS:
    void turnsChanged();
    void sessionsChanged();
    // An answer came in whole.
    void answered();
    // The length of the last turn's answer changed in place (the answer streaming in, or its
    // final text): not when turns come or go.
    void lastAnswerLengthChanged();
    // An earlier chat opened: its meeting (none for the whole workspace) is the chat's scope now.
    void scopeOpened(const std::optional<AskScope> &scope);

private:
    std::optional<QString> teamId() const;
    // The answer on its way is no longer the chat's: its events change nothing and its
    // connection closes.
    void dropAnswer();
    // What the stream brought during the frame goes into its turn (when its answer is still
    // the chat's).
    void applyStreamed();
    // An event of the streaming answer came: it shows at once when no frame is running, else
    // with the frame's end.
    void streamedNow();
    // The answer on its way ends here, its turn saying why.
    void stopTooLong();
    // Ends the pending answer where it stands: what came stays, its connection closes, and its
    // turn says `why` (only when no text came, with `onlyWithoutText`).
    void endPending(const QString &why, bool onlyWithoutText);
    void followLastAnswer();
    QCoro::Task<void> runAnswer(QString teamId, std::optional<QString> meetingId, QString question,
                                std::optional<QString> chatId, QList<AssistantAskMention> mentions,
                                QString turnId, quint64 generation);
    QCoro::Task<void> runSessions(QString teamId, quint64 generation);
    QCoro::Task<void> runOpenSession(QString teamId, AssistantChatSummary chat, quint64 generation);
    QCoro::Task<void> runDeleteSession(QString teamId, QString chatId,
                                       QList<AssistantChatSummary> before);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    AskTurnsModel *m_turns = nullptr;
    AskSessionsModel *m_sessions = nullptr;
    std::optional<QString> m_meetingId;
    QString m_sessionsError;
    quint64 m_sessionsGeneration = 0;
    QString m_activeChatId;
    bool m_openingSession = false;
    quint64 m_askGeneration = 0;
    // Lives as long as the newest answer is wanted: its end closes that answer's connection.
    std::unique_ptr<QObject> m_answerHolder;
    quint64 m_openGeneration = 0;
    // What the streaming answer brought that is not in its turn yet: its newest text, and the
    // steps taken (the last of them, as many as a turn keeps, and a count of those before).
    struct Streamed {
        QString turnId;
        quint64 generation = 0;
        std::optional<QString> text;
        QStringList steps;
        qsizetype earlierSteps = 0;
        bool textLast = false; // the newest event was text: no step runs
    };
    std::optional<Streamed> m_streamed;
    Streamed &streamed(const QString &turnId, quint64 generation);
    QTimer m_answerFrame;
    QTimer m_pastCap;     // runs while the streaming answer is past what is kept
    QTimer m_answerLimit; // runs while an answer streams
    qsizetype m_lastAnswerLength = 0;
};
