#pragma once

// The turns of the Ask conversation as a list: the question with its mention chips, the answer's
// blocks (re-rendered only where a streamed update changed them), the tool line while it runs,
// the error, sources, cards and follow-ups. The dock's model owns it and changes one row per
// stream event.

#include "Features/Ask/AskTurn.h"
#include "MivraAskText/AskAnswerBlocks.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

class AskTurnsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Ask dock's model owns its turns.")
public:
    enum Role {
        TurnIdRole = Qt::UserRole + 1,
        QuestionRole,
        QuestionChipsRole, // AskSentQuestion: the question and its mentions
        BlocksRole,
        PendingRole,
        HasAnswerRole,
        TimelineRole,  // the running line while no text has come
        DoneStepsRole, // the finished steps but the last, joined
        TrailRole,     // every step's done line, joined
        StepCountRole,
        ErrorRole,
        FailedRole,      // the turn ended in an error
        SourcesRole,     // AskSourceChip list
        ShowSourcesRole, // sources shown as chips (the answer has no inline markers)
        CardsRole,       // AskCard list
        FollowUpsRole,
        IsLastRole,
        ShortenedRole, // the answer was past what is kept and shows cut short
    };
    Q_ENUM(Role)

    explicit AskTurnsModel(QObject *parent = nullptr);
    ~AskTurnsModel() override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AskTurn> &turns() const { return m_turns; }
    void setTurns(const QList<AskTurn> &turns);
    void append(const AskTurn &turn);
    // Changes the turn with this id (nothing when none has it); `roles` are those the change
    // touched (none: any).
    void update(const QString &id, const std::function<void(AskTurn &)> &change,
                const QList<int> &roles = {});
    // The text of a streamed answer so far: the answer's rows and what reads them.
    void updateAnswer(const QString &id, const QString &text);
    // Steps the streamed answer took: the last of them (`latest`, the newest last) and how many
    // came before those (see AskTurn::addSteps); the newest one's line runs unless text came
    // after it (`running` false).
    void addSteps(const QString &id, const QStringList &latest, qsizetype earlier,
                  bool running = true);
    void updateAll(const std::function<void(AskTurn &)> &change);
    // The scope and the page decide how answers show (the scoped meeting's moments, clock links).
    void setScope(const QString &scopeId, bool clockLinks);
    Q_INVOKABLE int indexOf(const QString &id) const;
    // The answer of the turn with this id is past what is kept: more text shows nothing new.
    bool answerShortened(const QString &id) const;

    // The answer of a row as plain text, for the clipboard.
    QString copyText(int row) const;
    // Replaces the clipboard with that text alone (no rich form a paste would prefer), even
    // when it is empty.
    Q_INVOKABLE void copyAnswer(int row) const;
    // The link `url` clicked in the answer of `row`: a citation's source index (0-based), -1 else.
    Q_INVOKABLE int citedSource(int row, const QString &url) const;

private:
    void renderAnswer(int row);
    AskText::Context contextFor(const AskTurn &turn) const;

    QList<AskTurn> m_turns;
    std::vector<std::unique_ptr<AskAnswerBlocks>> m_blocks;
    // Per row: its whole answer cites a source (read when the answer changes).
    QList<bool> m_cited;
    QString m_scopeId;
    bool m_clockLinks = false;
};
