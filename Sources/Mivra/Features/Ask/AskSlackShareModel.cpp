/*
 * Lists the channels fetched through the dock, narrows them by a filter and posts one answer to a
 * chosen channel. Loading and posting are separate coroutines that share one error text: a load is
 * dropped when a newer one has started, and a post keeps others out until it ends. Both fetched
 * channels and filter changes pass through refilter, which alone replaces the visible rows.
 */
#include "Features/Ask/AskSlackShareModel.h"

#include "Features/Ask/AskDockModel.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraModelText/ModelText.h"

using namespace Qt::StringLiterals;

AskSlackShareModel::AskSlackShareModel(QObject *parent) : QAbstractListModel(parent)
{
    m_doneTimer.setSingleShot(true);
    m_doneTimer.setInterval(900);
    connect(&m_doneTimer, &QTimer::timeout, this, &AskSlackShareModel::done);
}

AskSlackShareModel::~AskSlackShareModel() = default;

int AskSlackShareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant AskSlackShareModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SlackChannel &channel = m_visible.at(index.row());
    switch (role) {
    case ChannelIdRole:
        return channel.id;
    case NameRole:
        return channel.name;
    case PostingRole:
        // Matched by channel id and not by row, so the mark stays with its channel when the filter
        // moves the rows.
        return !m_posting.isEmpty() && m_posting == channel.id;
    case PostedRole:
        return !m_posted.isEmpty() && m_posted == channel.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> AskSlackShareModel::roleNames() const
{
    return {{ChannelIdRole, "channelId"},
            {NameRole, "name"},
            {PostingRole, "posting"},
            {PostedRole, "posted"}};
}

void AskSlackShareModel::setDock(AskDockModel *dock)
{
    if (m_dock == dock)
        return;
    m_dock = dock;
    Q_EMIT dockChanged();
    load();
}

// A new turn does not load the channels again; runPost reads the id when a post starts.
void AskSlackShareModel::setTurnId(const QString &turnId)
{
    if (m_turnId == turnId)
        return;
    m_turnId = turnId;
    Q_EMIT dockChanged();
}

void AskSlackShareModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    refilter();
}

bool AskSlackShareModel::noMatch() const
{
    // False while no channels are held, as during a load or after a failed one. A loaded but empty
    // list counts as "no match" only once a filter is typed.
    return m_channels && m_visible.isEmpty() && (!m_channels->isEmpty() || !m_filter.isEmpty());
}

void AskSlackShareModel::load()
{
    // Raising the number makes a load that is still waiting discard its answer when it resumes.
    const quint64 generation = ++m_loadGeneration;
    m_channels.reset();
    m_keys.clear();
    m_loadState = LoadState::Loading;
    if (m_postState != PostState::Posting)
        m_error.clear();
    refilter();
    if (m_dock)
        runLoad(generation);
}

QCoro::Task<void> AskSlackShareModel::runLoad(quint64 generation)
{
    // The model can be destroyed while the coroutine waits, so this pointer has to be tested
    // before any member is read again.
    QPointer<AskSlackShareModel> self(this);
    const AskDockModel::SlackChannels answer = co_await m_dock->slackChannels();
    // A newer load, or a closed panel, keeps its own state.
    if (!self || m_loadGeneration != generation)
        co_return;
    using Outcome = AskDockModel::SlackChannels::Outcome;
    switch (answer.outcome) {
    case Outcome::Loaded:
        m_channels = answer.channels;
        // The keys must stay in step with the channels, since refilter pairs the two lists by
        // position.
        m_keys.clear();
        m_keys.reserve(m_channels->size());
        for (const SlackChannel &channel : *m_channels)
            m_keys.push_back(channel.name.toCaseFolded());
        m_loadState = LoadState::Loaded;
        break;
    case Outcome::NoWorkspace:
        m_loadState = LoadState::LoadFailed;
        m_error = u"Choose a workspace to post to Slack."_s;
        break;
    case Outcome::Failed:
        m_loadState = LoadState::LoadFailed;
        m_error = u"Could not load channels."_s;
        break;
    }
    refilter();
}

void AskSlackShareModel::refilter()
{
    // Names are folded once per load, so a keystroke over thousands of channels only compares.
    const QString query = ModelText::trimSpacesAndTabs(m_filter).toCaseFolded();
    QList<SlackChannel> kept;
    if (m_channels) {
        if (query.isEmpty()) {
            kept = *m_channels;
        } else {
            for (qsizetype i = 0; i < m_channels->size(); ++i)
                if (m_keys.at(i).contains(query))
                    kept.push_back(m_channels->at(i));
        }
    }
    // Rows that come out the same are not reset, so a view keeps its place and its delegates.
    if (kept != m_visible) {
        beginResetModel();
        m_visible = kept;
        endResetModel();
    }
    // Sent even when the rows are unchanged: load and runLoad leave it to this call to announce
    // their new state and error, and noMatch can change with the filter alone.
    Q_EMIT stateChanged();
}

void AskSlackShareModel::send(int row)
{
    if (row < 0 || row >= m_visible.size())
        return;
    post(m_visible.at(row));
}

void AskSlackShareModel::post(const SlackChannel &channel)
{
    if (busy() || !m_dock || channel.id.isEmpty())
        return;
    // A `done` still pending from an earlier post would otherwise arrive while this one runs.
    m_doneTimer.stop();
    m_posting = channel.id;
    m_posted.clear();
    m_error.clear();
    m_postState = PostState::Posting;
    setRowFlags();
    Q_EMIT stateChanged();
    runPost(channel.id);
}

// The channel id is taken by value so that it lives in the coroutine's frame and stays valid after
// the wait, whatever has become of the row it came from.
QCoro::Task<void> AskSlackShareModel::runPost(QString channelId)
{
    QPointer<AskSlackShareModel> self(this);
    QPointer<AskDockModel> dock(m_dock);
    // Copied before the wait, so a later setTurnId does not change which answer this post sends.
    const QString turnId = m_turnId;
    const QString error = co_await dock->postToSlack(turnId, channelId);
    if (!self)
        co_return;
    m_posting.clear();
    // An empty string means success. Any other text is shown as the error, and as the state is no
    // longer Posting, the rows accept a click again.
    if (error.isEmpty()) {
        m_posted = channelId;
        m_postState = PostState::Posted;
        m_doneTimer.start();
    } else {
        m_error = error;
        m_postState = PostState::PostFailed;
    }
    setRowFlags();
    Q_EMIT stateChanged();
}

void AskSlackShareModel::setRowFlags()
{
    if (!m_visible.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_visible.size()) - 1), {PostingRole, PostedRole});
}
