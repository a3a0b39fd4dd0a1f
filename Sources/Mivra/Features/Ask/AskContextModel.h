#pragma once

// What the Ask dock offers to ask about: the context chips of the chat's meeting (or the
// workspace), loaded while the dock is open and followed every minute while something is live
// (also once the dock closed), with the starter questions when there are none; and, while the dock
// is closed, the ready watch, which asks now and then whether a meeting became ready and reports it
// once (`meetingReady`).
//
// The dock hands in whether it is open and what the chat is about. Every request is scoped to
// the active workspace; failures keep what is shown and try again at the next turn. Only the
// chips shown are read of an answer, and an answer like the last is not read again.

#include "API/Models/Ask.h"
#include "Features/Ask/AskTurn.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class APIClient;
class AuthManager;

class AskContextModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Ask dock keeps its context.")
    // The context says a meeting is under way.
    Q_PROPERTY(bool live READ live NOTIFY chipsChanged)
    Q_PROPERTY(QStringList chipLabels READ chipLabels NOTIFY chipsChanged)
    // The chips' labels, else the starter questions of the scope.
    Q_PROPERTY(QStringList starters READ starters NOTIFY chipsChanged)
    Q_PROPERTY(bool startersAreChips READ startersAreChips NOTIFY chipsChanged)
    Q_PROPERTY(QString startersTitle READ startersTitle NOTIFY chipsChanged)
public:
    AskContextModel(APIClient *api, AuthManager *auth, QObject *parent = nullptr);

    bool live() const { return m_live; }
    QStringList chipLabels() const;
    const QList<AssistantContextChip> &chips() const { return m_chips; }
    QStringList starters() const;
    bool startersAreChips() const { return !m_chips.isEmpty(); }
    QString startersTitle() const;
    // The question of the starter or chip at `index` (a chip asks its question, not its label);
    // empty when there is none.
    QString starterQuestion(int index) const;

    // Closed, the ready watch runs; open, the chips may load (`refresh`).
    void setOpen(bool open);
    // The meeting the chat is about (none: the workspace), and whether the page's meeting is that
    // one and live. The dock asks for the chips of a new scope (`refresh`) where it wants them.
    void setScope(const std::optional<QString> &meetingId, bool pageLive);
    Q_INVOKABLE void refresh();
    // Another workspace: its chips are another's.
    void clear();

    // Test seams: the ready watch's first wait and later pauses, the live chips' pause. They
    // only shorten the program's own waits.
    void setIntervals(int readyFirstMs, int readyEveryMs, int chipsEveryMs);
    int readyFirstMs() const { return m_readyFirstMs; }
    int readyEveryMs() const { return m_readyEveryMs; }
    int chipsEveryMs() const { return m_chipsTimer.interval(); }

    // The ready watch asks this long after the dock closed, then at the longer pause; live chips
    // follow their meeting every minute.
    static constexpr int kReadyFirstMs = 15000;
    static constexpr int kReadyEveryMs = 120000;
    static constexpr int kChipsEveryMs = 60000;
    // The chips shown.
    static constexpr int kChips = 4;

Q_SIGNALS:
    void chipsChanged();
    // The ready watch found a meeting that became ready since the last one it told of.
    void meetingReady(const AskScope &meeting, const QString &text);

private:
    std::optional<QString> teamId() const;
    void setChips(const QList<AssistantContextChip> &chips, bool live);
    void startReadyWatch();
    QCoro::Task<void> runChips(QString teamId, std::optional<QString> meetingId,
                               quint64 generation);
    QCoro::Task<void> runReadyWatch(QString teamId, quint64 generation);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    bool m_open = false;
    std::optional<QString> m_meetingId;
    bool m_pageLive = false;
    QList<AssistantContextChip> m_chips;
    bool m_live = false;
    QDateTime m_seenReadyAt;
    // The digests of the answers the chips and the ready watch last took: the same answer again
    // changes nothing, and is not read again. Forgotten where the chips change otherwise.
    std::optional<size_t> m_chipsDigest;
    std::optional<size_t> m_readyDigest;
    quint64 m_chipsGeneration = 0;
    quint64 m_readyGeneration = 0;
    QTimer m_chipsTimer;
    QTimer m_readyTimer;
    int m_readyFirstMs = kReadyFirstMs;
    int m_readyEveryMs = kReadyEveryMs;
};
