/*
 * Lists, creates and revokes the signed-in user's API tokens, and holds a newly created secret
 * while it may be shown. load() fills the list model, createToken() stores the secret in m_fresh
 * and then reloads, and revokeToken() takes the row out locally. The model can be destroyed or the
 * user can change during a request, so the code after a wait checks its QPointer first and then
 * the counter it noted at the start. forgetUser() raises those counters, which makes answers still
 * on their way count for nothing here.
 */
#include "ApiTokensModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "IntegrationsModel.h"
#include "MivraModelText/ModelText.h"
#include "Preferences/Config.h"
#include "SettingsRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

int ApiTokenListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tokens.size());
}

QVariant ApiTokenListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ApiToken &token = m_tokens.at(index.row());
    switch (role) {
    case IdRole:
        return token.id;
    case NameRole:
        return token.name;
    case PrefixRole:
        return token.tokenPrefix + QStringLiteral("…");
    case UsageRole:
        return SettingsRules::tokenUsage(token.lastUsedAt);
    case LastRole:
        // Depends on the list's length, so a row's value can change when another row goes.
        // setTokens() resets the whole model, which makes views read it again.
        return index.row() == m_tokens.size() - 1;
    case RevokingRole:
        return m_revoking.contains(token.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ApiTokenListModel::roleNames() const
{
    return {{IdRole, "tokenId"},  {NameRole, "name"},   {PrefixRole, "prefix"},
            {UsageRole, "usage"}, {LastRole, "isLast"}, {RevokingRole, "revoking"}};
}

void ApiTokenListModel::setTokens(QList<ApiToken> tokens)
{
    beginResetModel();
    m_tokens = std::move(tokens);
    endResetModel();
}

void ApiTokenListModel::clear()
{
    beginResetModel();
    m_tokens.clear();
    m_revoking.clear();
    endResetModel();
}

// The ids being revoked are kept apart from the tokens, so a reload during a revocation leaves its
// row marked. Only clear() drops them all at once.
void ApiTokenListModel::setRevoking(const QString &id, bool revoking)
{
    if (revoking == m_revoking.contains(id))
        return;
    if (revoking)
        m_revoking.insert(id);
    else
        m_revoking.remove(id);
    for (qsizetype row = 0; row < m_tokens.size(); ++row)
        if (m_tokens.at(row).id == id)
            emit dataChanged(index(int(row)), index(int(row)), {RevokingRole});
}

ApiTokensModel::ApiTokensModel(QObject *parent)
    : ScreenModel(parent), m_list(new ApiTokenListModel(this))
{
}

ApiTokensModel::~ApiTokensModel()
{
    wipe();
}

QString ApiTokensModel::subtitle() const
{
    return QStringLiteral("Authenticate MCP clients (Claude, Cursor) and the mivra API as you. "
                          "Point your MCP client at ") +
           SettingsRules::mcpEndpoint(Config::apiURL()).toString() +
           QStringLiteral(" with a token as Bearer auth.");
}

void ApiTokensModel::setNewName(const QString &name)
{
    if (name == m_newName)
        return;
    m_newName = name;
    emit formChanged();
}

bool ApiTokensModel::canCreate() const
{
    return !m_creating && !ModelText::trimHorizontal(m_newName).isEmpty();
}

void ApiTokensModel::forgetUser()
{
    // Raised before anything is cleared: requests begun for the last user compare against these
    // and leave the new user's state alone.
    ++m_user;
    ++m_loadGeneration;
    wipe();
    m_copied = false;
    m_list->clear();
    m_read = ListRead::None;
    m_newName.clear();
    // Must be reset here, because a createToken() still waiting returns early for a changed user
    // and never reaches its own reset.
    m_creating = false;
    m_error.clear();
    emit listChanged();
    emit formChanged();
    emit freshTokenChanged();
    emit errorChanged();
    updateContentState();
}

void ApiTokensModel::setError(const std::exception_ptr &failure)
{
    const FailureText text = describeFailure(failure);
    if (text.isCancelled)
        return;
    m_error = text.message;
    emit errorChanged();
}

void ApiTokensModel::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    emit errorChanged();
}

QCoro::Task<void> ApiTokensModel::load()
{
    if (!api())
        co_return;
    QPointer<ApiTokensModel> self(this);
    // Only the newest load may write. If load 4 is still running when load 5 starts, the answer to
    // 4 finds the counter at 5 and is dropped, whichever arrives first.
    const quint64 generation = ++m_loadGeneration;
    QPointer<APIClient> client = api();
    try {
        QList<ApiToken> tokens = co_await client->account().listApiTokens();
        if (!self || generation != m_loadGeneration)
            co_return;
        m_list->setTokens(std::move(tokens));
        m_read = ListRead::Read;
        emit listChanged();
        clearError();
        updateContentState();
    } catch (...) {
        if (!self || generation != m_loadGeneration)
            co_return;
        const std::exception_ptr failure = std::current_exception();
        // A cancelled read leaves m_read as it was, so a first load that is cancelled still counts
        // as loading, not as failed.
        if (describeFailure(failure).isCancelled)
            co_return;
        m_read = ListRead::Failed;
        setError(failure);
        updateContentState();
    }
}

ContentState::Value ApiTokensModel::currentContentState() const
{
    // Rows win over the state of the last read: when a reload fails, the tokens already listed
    // stay on show and m_error carries the reason.
    if (count() > 0)
        return ContentState::List;
    switch (m_read) {
    case ListRead::None:
        return ContentState::Loading;
    case ListRead::Failed:
        return ContentState::Error;
    case ListRead::Read:
        break;
    }
    return ContentState::Empty;
}

QCoro::Task<void> ApiTokensModel::createToken()
{
    // Trimmed as in canCreate(), so a name of blanks is refused in both. The checks are repeated
    // because this can be called without asking canCreate().
    const QString name = ModelText::trimHorizontal(m_newName);
    if (name.isEmpty() || m_creating || !api())
        co_return;
    QPointer<ApiTokensModel> self(this);
    QPointer<APIClient> client = api();
    const quint64 user = m_user;
    // Taken before the wait, so it stands for the session the token is made under. Afterwards the
    // model may be gone, or auth() may speak for another account.
    const Cancellation sessionWork = auth() ? auth()->sessionWork() : nullptr;
    m_creating = true;
    m_error.clear();
    m_copied = false;
    emit formChanged();
    emit errorChanged();
    emit freshTokenChanged();
    std::optional<CreatedApiToken> created;
    std::exception_ptr failure;
    try {
        created = co_await client->account().createApiToken(name);
    } catch (...) {
        // Kept for later, so that success and failure both pass the check for a closed page or
        // changed user first.
        failure = std::current_exception();
    }
    if (!self || user != m_user) {
        if (!created)
            co_return;
        const QString id = created->id;
        created->token.fill(u'\0');
        // The page closed before the secret could be shown: take the token back, while the
        // client still speaks for the account it was made for. One made for an account signed
        // out since stays in that account's list, its secret unseen by anyone.
        if (!self && client && !(sessionWork && sessionWork->isCancelled()))
            client->account().revokeApiToken(id);
        co_return;
    }
    if (failure) {
        m_creating = false;
        emit formChanged();
        setError(failure);
        co_return;
    }
    // An earlier secret stays through the request and is dropped only now, so a failed creation
    // does not take it away.
    wipe();
    // Set before the reload, so the secret can be shown at once and does not depend on the list
    // being read.
    m_fresh = std::move(created);
    m_newName.clear();
    emit freshTokenChanged();
    emit formChanged();
    co_await load();
    if (!self || user != m_user)
        co_return;
    // Cleared only after the reload, so another creation is refused until that read has ended.
    m_creating = false;
    emit formChanged();
}

// The id is taken by value: the coroutine uses it after its wait, when a caller's string might no
// longer exist.
QCoro::Task<void> ApiTokensModel::revokeToken(QString id)
{
    // A press while this token's revocation runs is refused: its row says it is being revoked.
    if (!api() || m_list->isRevoking(id))
        co_return;
    QPointer<ApiTokensModel> self(this);
    QPointer<APIClient> client = api();
    const quint64 user = m_user;
    m_list->setRevoking(id, true);
    try {
        co_await client->account().revokeApiToken(id);
    } catch (...) {
        // After a user change there is nothing to undo, since forgetUser() has already emptied the
        // set of ids being revoked.
        if (self && user == m_user) {
            m_list->setRevoking(id, false);
            setError(std::current_exception());
        }
        co_return;
    }
    if (!self || user != m_user)
        co_return;
    m_list->setRevoking(id, false);
    // Read after the wait, so tokens that a load brought in meanwhile are kept.
    QList<ApiToken> rest = m_list->tokens();
    rest.removeIf([&id](const ApiToken &token) { return token.id == id; });
    m_list->setTokens(std::move(rest));
    emit listChanged();
    // A list that could not be read last time still says so, also once its last row is gone.
    if (m_read != ListRead::Failed)
        clearError();
    updateContentState();
    // A revoked secret is worth nothing: stop showing it.
    if (m_fresh && m_fresh->id == id) {
        wipe();
        emit freshTokenChanged();
    }
}

void ApiTokensModel::copySecret()
{
    if (!m_fresh)
        return;
    auto *mime = new QMimeData;
    mime->setText(m_fresh->token);
    // Clipboard managers that honour this KDE hint keep the text out of their history.
    mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(mime);
    m_copied = true;
    emit freshTokenChanged();
}

// Ends the showing of the fresh secret, together with its copied mark. Without a secret it returns
// early and emits nothing, so it can be called at any time.
void ApiTokensModel::wipe()
{
    if (!m_fresh)
        return;
    m_fresh->token.fill(u'\0');
    m_fresh.reset();
    m_copied = false;
    emit freshTokenChanged();
}

void ApiTokensModel::openGuide()
{
    openDashboardPage(m_links, QStringLiteral("docs/mcp-server"));
}
