#pragma once

// The track-phrase card: a phrase selected in the transcript becomes a topic tracker of the
// workspace or of the user. Opening (not while the transcript is being edited, which also closes
// an open card; not for a blank selection) sets the phrase, an empty name and the personal scope,
// and loads the workspace's trackers to offer (the newest opening's list applies; the previous list
// stands until then, a failed load leaves none). The offered trackers follow the typed name;
// workspace trackers are offered, and the scope switch shown, to administrators only.
//
// "Add topic" sends the tracker through the meeting and is disabled while that card's request runs
// (no duplicates); a card opened meanwhile for another selection can add its own. A refusal leaves
// the card open with what was typed; success closes the card (when it is still the same opening)
// and fetches the meeting's topic hits again, so the strips and the sidebar show the new topic.

#include "InsightsRowTypes.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

class TrackPhraseModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString phrase READ phrase WRITE setPhrase NOTIFY fieldsChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    // "team" for a workspace topic, "personal" otherwise.
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY fieldsChanged)
    Q_PROPERTY(bool workspaceTopic READ workspaceTopic WRITE setWorkspaceTopic NOTIFY fieldsChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY fieldsChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY fieldsChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY adminChanged)
    // {trackerId, name, scope}: at most six.
    Q_PROPERTY(TypedListModel *suggestions READ suggestions CONSTANT)
    // The card's last measured size (320 × 260 before the first measurement).
    Q_PROPERTY(QSizeF cardSize READ cardSize NOTIFY cardSizeChanged)
public:
    explicit TrackPhraseModel(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    bool shown() const { return m_shown; }
    QString phrase() const { return m_phrase; }
    void setPhrase(const QString &phrase);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString scope() const { return m_scope; }
    void setScope(const QString &scope);
    bool workspaceTopic() const { return m_scope == QStringLiteral("team"); }
    void setWorkspaceTopic(bool on);
    bool canAdd() const;
    // The shown card's add is running.
    bool adding() const { return m_addingOpening && *m_addingOpening == m_opening; }
    bool isAdmin() const;
    RowList<TrackerSuggestionRow> *suggestions() const { return m_suggestions; }
    QSizeF cardSize() const { return m_cardSize; }
    const QList<TopicTracker> &options() const { return m_options; }

    // Opens the card for a selection; false (nothing changes) for a blank selection or while the
    // transcript is being edited.
    Q_INVOKABLE bool openWith(const QString &selection);
    Q_INVOKABLE void close();
    // A suggestion was picked: its name and scope are taken (the phrase stays).
    Q_INVOKABLE void pick(const QString &trackerId);
    Q_INVOKABLE void add();
    // The card was measured; a size without area is ignored.
    Q_INVOKABLE void measureCard(double width, double height);
    // Where a card of `card` size goes for a selection at `anchor` in a pane of `pane` size.
    Q_INVOKABLE QPointF originFor(const QRectF &anchor, const QSizeF &card,
                                  const QSizeF &pane) const;

    // The same, awaitable (tests).
    QCoro::Task<void> loadOptions();
    QCoro::Task<bool> addAsync();

Q_SIGNALS:
    void detailChanged();
    void shownChanged();
    void fieldsChanged();
    void adminChanged();
    void cardSizeChanged();

private:
    void setShown(bool shown);
    // The add of `opening` started (set) or ended (cleared, unless a later card's add runs).
    void setAdding(quint64 opening, bool adding);
    void refilter();
    void watchSession();
    // The workspace or the member's roles changed: whether workspace trackers are offered too.
    void adminMayHaveChanged();

    QPointer<MeetingDetailModel> m_detail;
    QPointer<AuthManager> m_session;
    QList<QMetaObject::Connection> m_sessionConnections;
    bool m_shown = false;
    quint64 m_opening = 0; // renewed by each opening
    quint64 m_optionsLoad = 0;
    QString m_phrase;
    QString m_name;
    QString m_scope = QStringLiteral("personal");
    std::optional<quint64> m_addingOpening; // the opening whose add runs last started
    QList<TopicTracker> m_options;
    RowList<TrackerSuggestionRow> *m_suggestions;
    QSizeF m_cardSize;
};
