#pragma once

// The user's personal API tokens: the list (name, prefix, last use), creating one under a typed
// name and revoking. The account page owns this model, so it outlives the tab's view: a token
// created while the user looked at another tab is shown when they come back. The fresh secret
// lives only here and on the clipboard when copied (marked secret for clipboard managers); it is
// wiped when the page closes, never logged and never an accessibility name. A creation that
// finishes after the page closed is revoked at once: no live token the user never saw. Revoking
// the token that is shown hides it. A token being revoked says so on its row and its button rests
// until the answer: a second press would only be refused as a token already gone. Another account
// signed in while the page stays open starts it over: the secret is wiped, and nothing of the last
// account's list, error or typed name stays, nor what its requests still under way bring back.

#include "Contracts/LinkOpener.h"
#include "Models/ScreenModel.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class ApiTokenListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The token list belongs to its page's model.")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        PrefixRole,
        UsageRole,
        LastRole,
        RevokingRole
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setTokens(QList<ApiToken> tokens);
    // No rows, and no revocation running.
    void clear();
    const QList<ApiToken> &tokens() const { return m_tokens; }
    // The tokens whose revocation runs.
    bool isRevoking(const QString &id) const { return m_revoking.contains(id); }
    void setRevoking(const QString &id, bool revoking);

private:
    QList<ApiToken> m_tokens;
    QSet<QString> m_revoking;
};

class ApiTokensModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ApiTokenListModel *tokens READ tokens CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY formChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY formChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY formChanged)
    Q_PROPERTY(bool hasFreshToken READ hasFreshToken NOTIFY freshTokenChanged)
    Q_PROPERTY(QString freshName READ freshName NOTIFY freshTokenChanged)
    // The secret, for the panel's text only.
    Q_PROPERTY(QString freshSecret READ freshSecret NOTIFY freshTokenChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY freshTokenChanged)
    Q_PROPERTY(QString tokenError READ tokenError NOTIFY errorChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(LinkOpener *links READ links WRITE setLinks NOTIFY linksChanged)
public:
    explicit ApiTokensModel(QObject *parent = nullptr);
    ~ApiTokensModel() override;

    ApiTokenListModel *tokens() const { return m_list; }
    LinkOpener *links() const { return m_links; }
    void setLinks(LinkOpener *links)
    {
        m_links = links;
        emit linksChanged();
    }
    int count() const { return m_list->rowCount(); }
    QString newName() const { return m_newName; }
    void setNewName(const QString &name);
    bool canCreate() const;
    bool creating() const { return m_creating; }
    bool hasFreshToken() const { return m_fresh.has_value(); }
    QString freshName() const { return m_fresh ? m_fresh->name : QString(); }
    QString freshSecret() const { return m_fresh ? m_fresh->token : QString(); }
    bool copied() const { return m_copied; }
    QString tokenError() const { return m_error; }
    QString subtitle() const;

    Q_INVOKABLE void create() { createToken(); }
    Q_INVOKABLE void revoke(const QString &id) { revokeToken(id); }
    // Puts the fresh secret on the clipboard, marked as a secret.
    Q_INVOKABLE void copySecret();
    // "MCP setup guide": the dashboard's guide in the browser.
    Q_INVOKABLE void openGuide();
    // Forgets the fresh secret (the page closes).
    Q_INVOKABLE void wipe();
    QCoro::Task<void> load();
    QCoro::Task<void> createToken();
    QCoro::Task<void> revokeToken(QString id);

Q_SIGNALS:
    void listChanged();
    void formChanged();
    void freshTokenChanged();
    void errorChanged();
    void linksChanged();

protected:
    void reload() override { load(); }
    // Tokens are the user's, not a workspace's: a workspace switch keeps them.
    void clearData() override {}
    void forgetUser() override;
    // The rows once there are any (a failed refresh keeps them, `tokenError` says why). Without
    // rows: Loading until a load ends, Empty only when the newest load read an empty list, Error
    // when it failed: "none" is never said beside a list that could not be read.
    ContentState::Value currentContentState() const override;

private:
    void setError(const std::exception_ptr &failure);
    void clearError();

    ApiTokenListModel *m_list;
    QString m_newName;
    bool m_creating = false;
    // How the newest load that ended went.
    enum class ListRead { None, Read, Failed };
    ListRead m_read = ListRead::None;
    std::optional<CreatedApiToken> m_fresh;
    bool m_copied = false;
    QString m_error;
    quint64 m_loadGeneration = 0;
    // Counts the users signed in since the page opened: what a request of an earlier one brings
    // back is not this one's.
    quint64 m_user = 0;
    QPointer<LinkOpener> m_links;
};
