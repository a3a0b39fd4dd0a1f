#pragma once

// The speaker suggestions banner: the meeting's suggestions still waiting for an answer, each with
// the speaker's current name and the proposed one, its candidates and its evidence, and the one
// request at a time the banner runs (accept, with a candidate or without; dismiss). The outcome
// shows through the meeting model: an accepted speaker's rows go, a dismissed row goes at once
// and comes back with the failure when the service refuses.

#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A suggestion waiting for an answer: the speaker's name now, the proposed one, the supporting
// quote, the service's candidates (their ids and, in the same order, their titles) and whether
// its request runs.
struct SuggestionRow {
    Q_GADGET
    Q_PROPERTY(QString suggestionId MEMBER suggestionId)
    Q_PROPERTY(QString currentName MEMBER currentName)
    Q_PROPERTY(QString proposedName MEMBER proposedName)
    Q_PROPERTY(QString evidence MEMBER evidence)
    Q_PROPERTY(QStringList candidateIds MEMBER candidateIds)
    Q_PROPERTY(QStringList candidateTitles MEMBER candidateTitles)
    Q_PROPERTY(bool busy MEMBER busy)
public:
    QString suggestionId;
    QString currentName;
    QString proposedName;
    QString evidence;
    QStringList candidateIds;
    QStringList candidateTitles;
    bool busy = false;
    const QString &key() const { return suggestionId; }
    bool operator==(const SuggestionRow &) const = default;
};

class SpeakerSuggestionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    // The suggestion whose request runs; empty while none does.
    Q_PROPERTY(QString busyId READ busyId NOTIFY busyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit SpeakerSuggestionsModel(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    RowList<SuggestionRow> *rows() const { return m_rows; }
    int count() const { return m_rows->count(); }
    QString countText() const;
    QString busyId() const { return m_busyId; }
    bool busy() const { return !m_busyId.isEmpty(); }

    // Accepts the suggestion, as the candidate with that id when given. Ignored while a request
    // runs.
    Q_INVOKABLE void approve(const QString &suggestionId, const QString &candidateId = {});
    Q_INVOKABLE void dismiss(const QString &suggestionId);

Q_SIGNALS:
    void detailChanged();
    void rowsChanged();
    void busyChanged();

private:
    void rebuild();
    void setBusyId(const QString &id);
    QCoro::Task<void> run(QString suggestionId, bool approve, QString candidateId);

    QPointer<MeetingDetailModel> m_detail;
    QList<QMetaObject::Connection> m_connections;
    RowList<SuggestionRow> *m_rows;
    QString m_busyId;
};
