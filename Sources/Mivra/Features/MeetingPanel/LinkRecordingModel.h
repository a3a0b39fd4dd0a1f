#pragma once

// The "Link to another meeting" dialog's model: the meeting whose recording is linked (the
// source), a search of the workspace's meetings as the user types, the chosen candidate loaded in
// full with the verdict whether it can take the link, and the merge. A merged source opens the
// canonical meeting afterwards, so `merged` hands that meeting's uri id back to the panel.
//
// Searches wait 250 ms after the last change and only the newest answer applies; an empty text
// clears the list at once, sends nothing and stops the spinner. No failure here signs the user
// out: every one is shown in the message line.

#include "API/APIClient.h"
#include "API/Models/ReviewDetail.h"
#include "Auth/AuthManager.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"

// One meeting card of the dialog.
struct LinkMeetingCard {
    Q_GADGET
    QML_VALUE_TYPE(linkMeetingCard)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString owner MEMBER owner CONSTANT)
    Q_PROPERTY(QString dateText MEMBER dateText CONSTANT)
    Q_PROPERTY(QString recordingsText MEMBER recordingsText CONSTANT)
public:
    QString title;
    QString owner;
    QString dateText;
    QString recordingsText;
    static LinkMeetingCard of(const ReviewDetail &detail);
};

// The meetings the search found, in the service's order.
class LinkMatchesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The link dialog fills its results.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { UriIdRole = Qt::UserRole + 1, TitleRole };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_matches.size());
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setMatches(const QList<MeetingSearchMatch> &matches);
    const QList<MeetingSearchMatch> &matches() const { return m_matches; }

Q_SIGNALS:
    void countChanged();

private:
    QList<MeetingSearchMatch> m_matches;
};

class LinkRecordingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The panel whose loaded meeting is the source; its client and session are used.
    Q_PROPERTY(MeetingDetailsPanelModel *panel READ panel WRITE setPanel NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(LinkMatchesModel *matches READ matches CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool loadingTarget READ loadingTarget NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    Q_PROPERTY(LinkMeetingCard sourceCard READ sourceCard NOTIFY changed)
    Q_PROPERTY(LinkMeetingCard targetCard READ targetCard NOTIFY changed)
    // The candidate's verdict or load failure, else the last search or merge failure.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool canLink READ canLink NOTIFY changed)
    // The results list shows (no candidate chosen yet, something found, nothing loading).
    Q_PROPERTY(bool showResults READ showResults NOTIFY changed)
public:
    explicit LinkRecordingModel(QObject *parent = nullptr);

    MeetingDetailsPanelModel *panel() const { return m_panel; }
    void setPanel(MeetingDetailsPanelModel *panel);
    // For tests and other callers: the source and the services without a panel.
    void setSource(const ReviewDetail &source, APIClient *api, AuthManager *auth);
    void setSearchDelay(int msecs) { m_debounce.setInterval(msecs); }

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    LinkMatchesModel *matches() { return &m_matches; }
    bool searching() const { return m_searching; }
    bool loadingTarget() const { return m_loadingTarget; }
    bool submitting() const { return m_submitting; }
    bool hasTarget() const { return m_target.has_value(); }
    LinkMeetingCard sourceCard() const;
    LinkMeetingCard targetCard() const;
    QString message() const;
    bool canLink() const { return m_target && !m_targetError && !m_submitting; }
    bool showResults() const;
    std::optional<QString> targetError() const { return m_targetError; }

    Q_INVOKABLE void choose(const QString &uriId);
    Q_INVOKABLE void merge();

Q_SIGNALS:
    void changed();
    // The dialog closes.
    void dismissRequested();
    // The source's recording now belongs to `canonicalUriId`; the panel (when there is one) is
    // told too, whether or not this model is still there by then.
    void merged(const QString &canonicalUriId);

private:
    QCoro::Task<void> search(quint64 generation, QString teamId, QString text);
    QCoro::Task<void> chooseTask(QString teamId, QString uriId);
    QCoro::Task<void> mergeTask(QString teamId, QString sourceUriId, QString canonicalUriId);
    QString activeTeamId() const;

    QPointer<MeetingDetailsPanelModel> m_panel;
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    std::optional<ReviewDetail> m_source;
    QString m_query;
    LinkMatchesModel m_matches;
    std::optional<ReviewDetail> m_target;
    std::optional<QString> m_targetError;
    std::optional<QString> m_error;
    bool m_searching = false;
    bool m_loadingTarget = false;
    bool m_submitting = false;
    quint64 m_generation = 0;
    QTimer m_debounce;
};
