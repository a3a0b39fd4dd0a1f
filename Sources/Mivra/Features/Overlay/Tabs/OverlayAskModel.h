#pragma once

// The overlay's Ask sidebar over the call's assistant: present exactly while the assistant's ask
// is open. It shows the finished exchanges of this call (question, answer as plain text, the
// latest one's follow-up questions), then the current question in its phase (waiting, hearing,
// thinking, failed), and keeps the composer's draft with its person tags. An answer's action
// items can be completed or reopened in place, one change at a time. Sending hands the
// trimmed draft to the assistant, which talks to the service. Each opening fetches the chips the
// service suggests for this meeting; a chip shows its label and asks its question. Main thread
// only.

#include "Features/Overlay/Tabs/OverlayChoiceList.h"
#include "Live/MeetingAssistantModel.h"
#include "Models/RowList.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

// One source chip of an answer: `kind` is an `OverlayAskModel::SourceKind`.
class OverlayAskSource {
    Q_GADGET
    QML_VALUE_TYPE(overlayAskSource)
    Q_PROPERTY(int kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString tip MEMBER tip CONSTANT)
public:
    int kind = 0;
    QString time;
    QString label;
    QString tip;
};

// One person or meeting a question named, as a chip with its icon.
class OverlayAskMention {
    Q_GADGET
    QML_VALUE_TYPE(overlayAskMention)
    Q_PROPERTY(bool meeting MEMBER meeting CONSTANT)
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    bool meeting = false;
    QString iconName;
    QString text;
};

class OverlayAskModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's content owns its Ask sidebar.")
    Q_PROPERTY(bool open READ open NOTIFY askChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY askChanged)
    Q_PROPERTY(QString question READ question NOTIFY askChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY askChanged)
    Q_PROPERTY(bool hasHistory READ hasHistory NOTIFY askChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY draftChanged)
    Q_PROPERTY(QStringList people READ people NOTIFY askChanged)
    // The meeting's suggested questions: `label` shown, `value` asked.
    Q_PROPERTY(OverlayChoiceList *contextChips READ contextChips CONSTANT)
    // The exchange whose answer was copied last, for 1.5 s; empty otherwise.
    Q_PROPERTY(QString copiedExchange READ copiedExchange NOTIFY copiedChanged)
    // The action item whose status change runs (every toggle waits meanwhile), and the one whose
    // last change the service refused; empty when none.
    Q_PROPERTY(QString busyItem READ busyItem NOTIFY itemStatusChanged)
    Q_PROPERTY(QString failedItem READ failedItem NOTIFY itemStatusChanged)
public:
    enum class Phase { Closed, Idle, Listening, Thinking, Failed };
    Q_ENUM(Phase)
    enum Role {
        QuestionRole = Qt::UserRole + 1,
        AnswerRole,
        FollowUpsRole,
        IsLastRole,
        ExchangeIdRole,
        // [overlayAskSource], one per source of the answer.
        SourcesRole,
        // [overlayAskMention], the people and meetings the question named.
        MentionsRole,
        // [askCard], the answer's action items and talk time.
        CardsRole
    };
    enum class SourceKind { OtherMeeting, ThisMeeting, Link, Plain };
    Q_ENUM(SourceKind)

    explicit OverlayAskModel(QObject *parent = nullptr);

    void setAssistant(MeetingAssistantModel *assistant);

    bool open() const { return phase() != Phase::Closed; }
    Phase phase() const;
    QString question() const;
    QString errorText() const;
    bool hasHistory() const { return !m_ids.isEmpty(); }
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool canSend() const;
    QStringList people() const;
    OverlayChoiceList *contextChips() const { return m_chips; }
    QString copiedExchange() const { return m_copied; }
    QString busyItem() const { return m_busyItem; }
    QString failedItem() const { return m_failedItem; }

    // One chip per mention, in order: its icon and the name or meeting it stands for (empty when
    // the mention has neither; the chip then shows its icon alone).
    static QVariantList mentionChips(const QList<AssistantAskMention> &mentions);

    Q_INVOKABLE void close();
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void insertPerson(const QString &name);
    // Sends the trimmed draft and empties it; a blank draft stays as it is.
    Q_INVOKABLE void send();
    // A follow-up chip or "Ask again".
    Q_INVOKABLE void ask(const QString &question);
    // The whole answer alone as plain text on the clipboard (also one shown cut); the exchange
    // is marked copied for 1.5 s.
    Q_INVOKABLE void copyAnswer(int row);
    // How long a copy stays marked; a test may only shorten it.
    static constexpr int kCopiedTickMs = 1500;
    void setCopiedTickMs(int ms) { m_copiedTickMs = std::min(ms, m_copiedTickMs); }
    // A source chip: this meeting's moment asks for the transcript there; another meeting's page
    // and a web link open in the browser; a plain source does nothing.
    Q_INVOKABLE void openSource(int row, int source);
    // Completes an open action item, reopens any other; nothing while another change runs. The
    // item changes once the service took it; a refusal leaves it as it was and marks it failed.
    Q_INVOKABLE void toggleActionItem(const QString &actionItemId);
    // The user opened the Ask from the pill: the caret goes to the composer once it shows. Nothing
    // else moves the caret there (an answer, a spoken question or the sidebar appearing may come
    // while the user types in another field of the panel).
    void focusComposer() { Q_EMIT composerFocusRequested(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void askChanged();
    void draftChanged();
    void copiedChanged();
    void itemStatusChanged();
    void navigateRequested(double seconds);
    // The phase changed (the ask opening or closing too).
    void phaseChanged();
    // The conversation's end should come into view: eased for a new or removed exchange, at once
    // for a new phase. Nothing else (a longer question, an answer's cards) moves the view.
    void followRequested(bool eased);
    // The composer should take the caret (focusComposer).
    void composerFocusRequested();

private:
    void refresh();
    void refreshChips();
    void showItemStatus(const QString &actionItemId);
    QCoro::Task<> changeItemStatus(QString actionItemId, QString status);

    QPointer<MeetingAssistantModel> m_assistant;
    OverlayChoiceList *m_chips;
    bool m_wasOpen = false;
    Phase m_phase = Phase::Closed;
    // The exchanges shown, by id: a row keeps its place and identity while the ask changes.
    QList<QUuid> m_ids;
    QString m_draft;
    QString m_copied;
    int m_copiedTickMs = kCopiedTickMs;
    QString m_busyItem;
    QString m_failedItem;
};
