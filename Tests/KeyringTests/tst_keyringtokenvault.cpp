// Session tokens against a real Secret Service: gnome-keyring on a private session bus.

#include "KeyringSession.h"
#include "MivraAccounts/AccountStore.h"
#include "Platform/Desktop/KeyringTokenVault.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Guards logLines, because Qt calls the message handler on whichever thread logs. cleanupTestCase
// takes the same lock before it searches the lines.
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

// Keeps a copy of the message, then passes it on so the usual output still appears. The inner
// block releases the lock before the hand-over, so the earlier handler never runs while logMutex
// is held.
void collectMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines << message;
    }
    // Null until qInstallMessageHandler has returned; a message logged in between is kept but not
    // forwarded.
    if (previousHandler)
        previousHandler(type, context, message);
}

using Attributes = QMap<QString, QString>;

// The keyring's own answer, not the vault's: how many items hold this account's token.
int itemsFor(const QString &userId)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // Asks by attributes, so u1 is looked up as server "mivra" and user "session-u1". Both have to
    // match what the vault stores, or the count would be 0 for a token that is there.
    call << QVariant::fromValue(
        Attributes{{QStringLiteral("server"), QStringLiteral("mivra")},
                   {QStringLiteral("user"), QStringLiteral("session-") + userId}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    // A failed call gives -1, which matches neither 0 nor 1, so an unreachable keyring cannot pass
    // for an empty one.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    // SearchItems answers with two lists, the unlocked and the locked items. Both are added up, so
    // a locked leftover counts too.
    int count = 0;
    for (const QVariant &paths : reply.arguments())
        count += qdbus_cast<QList<QDBusObjectPath>>(paths.value<QDBusArgument>()).size();
    return count;
}

// The name FileTokenVault gives an account's file: u3 becomes session-u3.token in the given
// directory. The tests use it to see whether a token lies on disk.
QString tokenFile(const QString &directory, const QString &userId)
{
    return QDir(directory).filePath(QStringLiteral("session-%1.token").arg(userId));
}
} // namespace

// Qt Test runs the slots in the order declared, with init before each test. The bus and the daemon
// are started once and shared, so the tests use separate user ids, u1 to u7, and each one running
// against the live keyring removes its entries. The directory is new for each test. Tokens come
// from newToken, which records them for the search through the logs at the end.
class KeyringTokenVaultTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storesReadsReplacesAndDeletes();
    void fileTokenMovesIntoKeyringOnFirstRead();
    void accountStoreUsesKeyring();
    void keyringGoneKeepsTokenInFile();

private:
    KeyringSession m_session;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_tokens;

    // The random part makes the token unique, so finding it in a log line can only mean that this
    // token was written there. A token made in another way would escape the check in
    // cleanupTestCase.
    QString newToken(const QString &tag)
    {
        m_tokens
            << QStringLiteral("tok-%1-%2").arg(tag, QUuid::createUuid().toString(QUuid::Id128));
        return m_tokens.last();
    }
};

void KeyringTokenVaultTest::initTestCase()
{
    // Installed before the bus and the daemon start, so their start-up messages are searched as
    // well.
    previousHandler = qInstallMessageHandler(collectMessage);
    // Debug messages are switched on so that the search for leaked tokens covers them too.
    QLoggingCategory::setFilterRules(QStringLiteral("mivra.*.debug=true"));
    // Without this registration QtDBus cannot marshal the attribute map that itemsFor sends.
    qDBusRegisterMetaType<Attributes>();

    QString why;
    // The keyring is started only if the bus came up. A machine that can run neither skips the
    // whole class instead of failing it.
    if (!m_session.startBus(&why) || !m_session.startKeyring(&why))
        QSKIP(qPrintable(QStringLiteral("no Secret Service can run here: ") + why));
    // Before anything opens the session bus, so the vault and QtKeychain use the private one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_session.busAddress().toUtf8());
    QVERIFY(Desktop::KeyringTokenVault::isAvailable());
}

void KeyringTokenVaultTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void KeyringTokenVaultTest::cleanupTestCase()
{
    // Fetched before logMutex is taken: anything logged meanwhile goes through collectMessage,
    // which needs that lock.
    const QString daemons = m_session.output();
    QMutexLocker lock(&logMutex);
    for (const QString &token : std::as_const(m_tokens)) {
        for (const QString &line : std::as_const(logLines))
            QVERIFY2(!line.contains(token),
                     qPrintable(QStringLiteral("a token was logged: ") + line));
        QVERIFY2(!daemons.contains(token), "a token appears in the daemons' output");
    }
}

void KeyringTokenVaultTest::storesReadsReplacesAndDeletes()
{
    const Desktop::KeyringTokenVault vault(m_dir->path());
    const QString first = newToken(QStringLiteral("first"));
    const QString second = newToken(QStringLiteral("second"));

    QCOMPARE(vault.read(QStringLiteral("u1")), std::nullopt);
    vault.write(QStringLiteral("u1"), first);
    QCOMPARE(vault.read(QStringLiteral("u1")), first);
    // Asked of the keyring itself, since reading through the vault would also succeed from a
    // fallback file.
    QCOMPARE(itemsFor(QStringLiteral("u1")), 1);
    QVERIFY(!QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u1"))));

    vault.write(QStringLiteral("u1"), second);
    QCOMPARE(vault.read(QStringLiteral("u1")), second);
    // Still one item: the second write replaced the first instead of adding a duplicate beside it.
    QCOMPARE(itemsFor(QStringLiteral("u1")), 1);

    // Another account's entry is its own.
    vault.write(QStringLiteral("u2"), first);
    QCOMPARE(vault.read(QStringLiteral("u2")), first);
    QCOMPARE(vault.read(QStringLiteral("u1")), second);

    vault.remove(QStringLiteral("u1"));
    QCOMPARE(vault.read(QStringLiteral("u1")), std::nullopt);
    QCOMPARE(itemsFor(QStringLiteral("u1")), 0);
    QCOMPARE(vault.read(QStringLiteral("u2")), first);
    vault.remove(QStringLiteral("u2"));
    QCOMPARE(itemsFor(QStringLiteral("u2")), 0);
    // No file of any name is left, so neither a fallback nor a temporary copy of a token stays on
    // disk.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void KeyringTokenVaultTest::fileTokenMovesIntoKeyringOnFirstRead()
{
    const QString token = newToken(QStringLiteral("file"));
    // Puts the token where an account without a keyring has it, so the keyring vault starts with a
    // file and no item.
    MivraAccounts::FileTokenVault(m_dir->path()).write(QStringLiteral("u3"), token);
    QVERIFY(QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u3"))));

    const Desktop::KeyringTokenVault vault(m_dir->path());
    QCOMPARE(vault.read(QStringLiteral("u3")), token);
    QVERIFY(!QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u3"))));
    QCOMPARE(itemsFor(QStringLiteral("u3")), 1);
    // The file is known to be gone by now, so this second read can only be answered by the
    // keyring.
    QCOMPARE(vault.read(QStringLiteral("u3")), token);

    vault.remove(QStringLiteral("u3"));
    QCOMPARE(itemsFor(QStringLiteral("u3")), 0);
}

void KeyringTokenVaultTest::accountStoreUsesKeyring()
{
    const std::shared_ptr<MivraAccounts::TokenVault> vault =
        Desktop::preferredTokenVault(m_dir->path());
    // Fails early if the file vault was chosen; the checks below are about the keyring.
    QVERIFY(dynamic_cast<Desktop::KeyringTokenVault *>(vault.get()));
    const MivraAccounts::AccountStore store(m_dir->path(), vault);
    const QString token = newToken(QStringLiteral("store"));
    const QString legacy = newToken(QStringLiteral("legacy"));

    MivraAccounts::StoredAccount account;
    account.userId = QStringLiteral("u4");
    account.email = QStringLiteral("ana@example.com");
    account.name = QStringLiteral("Ana");
    store.upsert(account, token);
    QCOMPARE(store.token(QStringLiteral("u4")), token);
    QCOMPARE(itemsFor(QStringLiteral("u4")), 1);
    QVERIFY(!QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u4"))));
    store.remove(QStringLiteral("u4"));
    QCOMPARE(itemsFor(QStringLiteral("u4")), 0);

    // The single-account file of older versions moves into the keyring too.
    QVERIFY(MivraAccounts::writePrivateFile(
        QDir(m_dir->path()).filePath(QStringLiteral("session-token.token")), legacy.toUtf8()));
    // The same record is reused under a new id, so the old token has to end up under u5 and not
    // under u4.
    account.userId = QStringLiteral("u5");
    store.migrateLegacySessionToken(account);
    QCOMPARE(store.legacyToken(), std::nullopt);
    QCOMPARE(store.token(QStringLiteral("u5")), legacy);
    QCOMPARE(itemsFor(QStringLiteral("u5")), 1);
    QVERIFY(!QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u5"))));
    store.remove(QStringLiteral("u5"));
}

// Last: stops the daemon. A keyring that stops answering must not cost the user the session.
void KeyringTokenVaultTest::keyringGoneKeepsTokenInFile()
{
    const Desktop::KeyringTokenVault vault(m_dir->path());
    const QString token = newToken(QStringLiteral("gone"));
    const QString older = newToken(QStringLiteral("older"));
    MivraAccounts::FileTokenVault(m_dir->path()).write(QStringLiteral("u7"), older);
    // Stopped after the vault was built and u7's file written, so the vault meets a keyring that
    // went away during use.
    m_session.stopKeyring();

    vault.write(QStringLiteral("u6"), token);
    QCOMPARE(vault.read(QStringLiteral("u6")), token);
    QVERIFY(QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u6"))));

    // The file is deleted only once the keyring holds the token.
    QCOMPARE(vault.read(QStringLiteral("u7")), older);
    // Read twice, because a failed move on the first read must leave the file able to answer the
    // next one.
    QCOMPARE(vault.read(QStringLiteral("u7")), older);
    QVERIFY(QFile::exists(tokenFile(m_dir->path(), QStringLiteral("u7"))));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(KeyringTokenVaultTest)
#include "tst_keyringtokenvault.moc"
