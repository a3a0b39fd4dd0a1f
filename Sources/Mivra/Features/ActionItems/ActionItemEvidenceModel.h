#pragma once

// The evidence of one action item: the first page of its active evidence, the history on
// request, further pages, whether the user may edit the item's meeting (and so split), the
// evidence ticked to move, and the split into a new item, made safe to repeat by an idempotency
// key that stays the same while the selection does.
//
// Every answer carries the item it was asked for and a generation: once another item is shown
// (or a newer load of the same one started) an older answer is dropped. A split the service
// confirmed is reported done even when reading the two items back fails: the selection and the
// confirmation close, the evidence loads again and `splitDone` tells the editor to reload the
// board. A refusal because the evidence changed reloads it and asks for a review.

#include "API/APIClient.h"
#include "ActionItemsRules.h"
#include "Auth/AuthManager.h"
#include "Contracts/Navigator.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqml.h>
#include <optional>

// A quote of a piece of evidence: who said what, and when (`canOpen`: its recording opens there).
// The two markups are the speaker and the text escaped for rich text, shown as typed.
struct EvidenceQuote {
    Q_GADGET
    QML_VALUE_TYPE(evidenceQuote)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(double seconds MEMBER seconds)
    Q_PROPERTY(bool canOpen MEMBER canOpen)
    Q_PROPERTY(QString speaker MEMBER speaker)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString speakerMarkup MEMBER speakerMarkup)
    Q_PROPERTY(QString textMarkup MEMBER textMarkup)
public:
    QString time;
    double seconds = 0;
    bool canOpen = false;
    QString speaker;
    QString text;
    QString speakerMarkup;
    QString textMarkup;
};

struct EvidenceQuoteListForeign {
    Q_GADGET
    QML_FOREIGN(QList<EvidenceQuote>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(EvidenceQuote)
};

// The evidence cards in page order.
class ActionEvidenceCards : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cards belong to the evidence model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        CandidateIdRole = Qt::UserRole + 1,
        TextRole,
        ActiveRole,
        SelectableRole,
        SelectedRole,
        StateLabelRole,
        // [{time, seconds, canOpen, speaker, text, and the two escaped}] per quote; empty: none.
        QuotesRole,
        // The "Said around" row: shown, its start and its end part ("– 1:20" or empty).
        SaidAroundRole,
        StampStartRole,
        StampEndRole,
        SourceLineRole,
        ChipsRole,
        MeetingUriIdRole,
    };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }
    void show(const QList<ActionEvidenceItem> &items, bool canSplit, const QSet<QString> &selected);
    void setSelected(const QSet<QString> &selected);

Q_SIGNALS:
    void countChanged();

private:
    QList<ActionEvidenceItem> m_items;
    bool m_canSplit = false;
    QSet<QString> m_selected;
};

class ActionItemEvidenceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The evidence model belongs to the action item editor.")
    Q_PROPERTY(ActionEvidenceCards *cards READ cards CONSTANT)
    Q_PROPERTY(int evidenceCount READ evidenceCount NOTIFY itemChanged)
    Q_PROPERTY(QString itemText READ itemText NOTIFY itemChanged)
    Q_PROPERTY(bool canSplit READ canSplit NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool showingHistory READ showingHistory NOTIFY stateChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(bool showingConfirmation READ showingConfirmation WRITE setShowingConfirmation NOTIFY
                   stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString disabledReason READ disabledReason NOTIFY stateChanged)
    Q_PROPERTY(bool hasPage READ hasPage NOTIFY stateChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
    // "Split into new action" is offered: the user may split and 2 or more are active.
    Q_PROPERTY(bool splitOffered READ splitOffered NOTIFY stateChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY stateChanged)
    // The confirmation: what remains, the proposed text and one line per selected item.
    Q_PROPERTY(int remainingCount READ remainingCount NOTIFY stateChanged)
    Q_PROPERTY(QString proposedText READ proposedText NOTIFY stateChanged)
    Q_PROPERTY(QStringList selectedLines READ selectedLines NOTIFY stateChanged)
public:
    ActionItemEvidenceModel(APIClient *api, AuthManager *auth, Navigator *navigator,
                            QObject *parent = nullptr);

    ActionEvidenceCards *cards() const { return m_cards; }
    int evidenceCount() const { return m_item ? int(m_item->evidenceCount) : 0; }
    QString itemText() const { return m_item ? m_item->text : QString(); }
    bool canSplit() const { return m_canSplit; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool showingHistory() const { return m_showingHistory; }
    bool submitting() const { return m_submitting; }
    bool showingConfirmation() const { return m_showingConfirmation; }
    void setShowingConfirmation(bool shown);
    QString error() const { return m_error; }
    QString disabledReason() const;
    bool hasPage() const { return m_page.has_value(); }
    bool canLoadMore() const;
    bool splitOffered() const;
    int selectedCount() const { return int(m_selected.size()); }
    int remainingCount() const;
    QString proposedText() const;
    QStringList selectedLines() const;
    const std::optional<ActionEvidencePage> &page() const { return m_page; }
    const std::optional<ActionEvidencePage> &activePage() const { return m_activePage; }
    const QSet<QString> &selectedIds() const { return m_selected; }
    const std::optional<ActionEvidenceSplitAttempt> &attempt() const { return m_attempt; }

    // Shows this item's evidence: loads it when the id is new (an older answer is then dropped);
    // the same id only takes the newer record.
    void setItem(const ActionItem &item);
    // Its card has gone: what is still on its way changes no rows (a list reset while the card's
    // views are being taken down would rebuild rows in them); a split sent still reports.
    void close();

    QCoro::Task<void> load();
    QCoro::Task<void> toggleHistoryNow();
    QCoro::Task<void> loadMoreNow();
    // The outcome reaches the editor through the signals below.
    QCoro::Task<void> submitNow();
    Q_INVOKABLE void toggleHistory() { toggleHistoryNow(); }
    Q_INVOKABLE void loadMore() { loadMoreNow(); }
    Q_INVOKABLE void submit() { submitNow(); }
    Q_INVOKABLE void toggleSelection(const QString &candidateId);
    Q_INVOKABLE void openConfirmation();
    // A "Said around" stamp as seconds.
    Q_INVOKABLE double stampSeconds(const QString &stamp) const
    {
        return ActionItemsRules::stampToSeconds(stamp);
    }
    // A time in a quote or "Said around": opens the meeting there.
    Q_INVOKABLE void openAt(const QString &uriId, double seconds);

Q_SIGNALS:
    void itemChanged();
    void stateChanged();
    void split(const ActionItem &source, const ActionItem &created);
    void refreshed(const ActionItem &source);
    // The split happened but reading the items back failed.
    void splitDone();

private:
    QCoro::Task<std::optional<ActionItem>>
    refreshAfterConflict(QString team, QString itemId, quint64 generation, QString message);
    QString teamId() const;
    bool current(quint64 generation, const QString &itemId) const;
    void showPage(const ActionEvidencePage &page, bool active);
    void setError(const QString &error);
    void publish();

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<Navigator> m_navigator;
    ActionEvidenceCards *m_cards = nullptr;
    std::optional<ActionItem> m_item;
    quint64 m_generation = 0;
    std::optional<ActionEvidencePage> m_page;
    std::optional<ActionEvidencePage> m_activePage;
    std::optional<ActionEvidenceSplitAttempt> m_attempt;
    QSet<QString> m_selected;
    bool m_canSplit = false;
    bool m_closed = false;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_showingHistory = false;
    bool m_submitting = false;
    bool m_showingConfirmation = false;
    QString m_error;
};
