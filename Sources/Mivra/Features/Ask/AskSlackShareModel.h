#pragma once

// The share panel of one answer: the workspace's Slack channels (loading, loaded or failed; a
// panel opened again loads again), a filter over their names, and a post to the clicked channel.
// While a post runs every row is disabled and the posting row spins; a posted row shows a check
// and `done` follows shortly after; a failed post shows its error and the rows take a new click.
// The rows are the channels the filter keeps. A panel starts fresh at every opening; a post
// outlives the panel that started it.

#include "API/Models/Slack.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AskDockModel;

class AskSlackShareModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AskDockModel *dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QString turnId READ turnId WRITE setTurnId NOTIFY dockChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY stateChanged)
    Q_PROPERTY(PostState postState READ postState NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // The last line of the list: a failed load or post (red), or that nothing matches (grey).
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY stateChanged)
public:
    enum class LoadState { Loading, Loaded, LoadFailed };
    Q_ENUM(LoadState)
    enum class PostState { Idle, Posting, Posted, PostFailed };
    Q_ENUM(PostState)
    enum Role { ChannelIdRole = Qt::UserRole + 1, NameRole, PostingRole, PostedRole };
    Q_ENUM(Role)

    explicit AskSlackShareModel(QObject *parent = nullptr);
    ~AskSlackShareModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AskDockModel *dock() const { return m_dock; }
    void setDock(AskDockModel *dock);
    QString turnId() const { return m_turnId; }
    void setTurnId(const QString &turnId);
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    LoadState loadState() const { return m_loadState; }
    PostState postState() const { return m_postState; }
    bool busy() const { return m_postState == PostState::Posting; }
    QString errorText() const { return m_error; }
    bool noMatch() const;
    const QList<SlackChannel> &visible() const { return m_visible; }

    // Loads the channels (a newer load replaces an older one).
    void load();
    // Posts the answer to the channel of `row`; nothing while a post runs.
    Q_INVOKABLE void send(int row);
    // Test seam: the pause between a post and `done` (900 ms).
    void setDoneDelay(int ms) { m_doneTimer.setInterval(ms); }

Q_SIGNALS:
    void dockChanged();
    void filterChanged();
    void stateChanged();
    // The answer was posted and its check mark was seen: the panel closes.
    void done();

private:
    void refilter();
    void post(const SlackChannel &channel);
    void setRowFlags();
    QCoro::Task<void> runLoad(quint64 generation);
    QCoro::Task<void> runPost(QString channelId);

    QPointer<AskDockModel> m_dock;
    QString m_turnId;
    QString m_filter;
    std::optional<QList<SlackChannel>> m_channels;
    QStringList m_keys; // the channels' names, case-folded, in the same order
    QList<SlackChannel> m_visible;
    LoadState m_loadState = LoadState::Loading;
    PostState m_postState = PostState::Idle;
    QString m_posting;
    QString m_posted;
    QString m_error;
    quint64 m_loadGeneration = 0;
    QTimer m_doneTimer;
};
