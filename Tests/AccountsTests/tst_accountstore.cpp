/*
 * Checks the account store through its public calls and through the files it leaves on disk: the
 * JSON account list, one token file per user, and the folder that holds them. Tests either drive a
 * store and inspect the folder, or plant files by hand and see how a store reads them. Stores get
 * a folder path that changes for each run, so no state passes from one test to the next except
 * through the shared temporary root. Expected file names, permissions and JSON text are spelled
 * out literally, so a change to the stored format shows up here.
 */
#include "MivraAccounts/AccountStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace MivraAccounts;

namespace {

// Gives an account whose name is derived from its id, so "u1" yields "Name u1", which the encoding
// test expects literally. The status defaults to active, and passing such an account to upsert
// therefore also ends a needs-login state.
StoredAccount account(const QString &id, const QString &email,
                      AccountStatus status = AccountStatus::Active)
{
    // The values are positional and must follow the field order of StoredAccount. The three empty
    // optionals are what lets the encoder leave keys such as picture out.
    return StoredAccount{
        id, email, QStringLiteral("Name ") + id, std::nullopt, std::nullopt, status, std::nullopt};
}

// Plants file content without going through the store. A failed QVERIFY here returns only from
// this helper: the test is marked failed, but the calling function carries on. The file is closed
// when the helper returns, so a store opened afterwards sees all the bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls init before each test
// function, and again before each data row. A slot ending in _data fills the table for the slot of
// the same name and is not a test itself.
class AccountStoreTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dir;
    // Raised by init before use, so the first run gets "run-1/mivra". The folder test reuses the
    // number for its "target-N" folder, which keeps its rows apart as well.
    int m_run = 0;
    QString path(const QString &name) const { return QDir(m_dir).filePath(name); }

private slots:
    void init()
    {
        // A folder that does not exist yet: the store must create it on its first write.
        m_dir = m_root.filePath(QStringLiteral("run-%1/mivra").arg(++m_run));
    }

    // Reading must have no side effects: load, token and legacyToken all run against a missing
    // folder, report nothing, and the folder is still missing afterwards.
    void emptyStoreReadsAsNothingAndTouchesNoFile()
    {
        AccountStore store(m_dir);
        QCOMPARE(store.load(), AccountList{});
        QVERIFY(!store.token(QStringLiteral("u1")));
        QVERIFY(!store.legacyToken());
        QVERIFY(!QFileInfo::exists(m_dir));
    }

    void firstUpsertCreatesPrivateFilesAndActivates()
    {
        AccountStore store(m_dir);
        store.upsert(account(QStringLiteral("u1"), QStringLiteral("a@x.io")),
                     QStringLiteral("tok-1"));
        const AccountList list = store.load();
        QCOMPARE(list.accounts.size(), 1);
        // Nobody called setActive: the first account added to an empty list becomes the active one
        // by itself.
        QCOMPARE(list.activeUserId, std::optional<QString>(QStringLiteral("u1")));
        QCOMPARE(store.token(QStringLiteral("u1")),
                 std::optional<QString>(QStringLiteral("tok-1")));

        // The mask 0x0777 keeps Qt's user, group and other bits and drops the separate owner bits
        // (0x7000). Equality with the three user bits therefore also proves that group and others
        // have no access at all.
        QCOMPARE(QFileInfo(m_dir).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        const auto ownerRw = QFileDevice::ReadUser | QFileDevice::WriteUser; // 0600
        QCOMPARE(QFileInfo(path(QStringLiteral("accounts.json"))).permissions() & 0x0777, ownerRw);
        QCOMPARE(QFileInfo(path(QStringLiteral("session-u1.token"))).permissions() & 0x0777,
                 ownerRw);
        // Read directly rather than through the store, because token() trims what it reads and
        // would hide an added line feed.
        QFile raw(path(QStringLiteral("session-u1.token")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), QByteArray("tok-1"));
    }

    // A session restored at each start writes what the files hold: they are left as they are
    // (same file, nothing synced), unless they are not private or what they hold changed.
    void theSameBytesAreNotWrittenAgain()
    {
        AccountStore store(m_dir);
        const StoredAccount ana = account(QStringLiteral("u1"), QStringLiteral("a@x.io"));
        store.upsert(ana, QStringLiteral("tok-1"));
        const QString list = path(QStringLiteral("accounts.json"));
        const QString token = path(QStringLiteral("session-u1.token"));
        // The inode number tells whether a file was replaced: one written under a temporary name
        // and renamed into place gets a new number, an untouched one keeps its own. A failed lstat
        // gives 0, which is why both numbers are checked to be non-zero before they serve as a
        // reference.
        const auto inode = [](const QString &file) {
            struct stat info {};
            return ::lstat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
        };
        const auto listInode = inode(list);
        const auto tokenInode = inode(token);
        QVERIFY(listInode && tokenInode);

        store.upsert(ana, QStringLiteral("tok-1"));
        QCOMPARE(inode(list), listInode);
        QCOMPARE(inode(token), tokenInode);

        // Readable by others: written again, owner-only.
        QVERIFY(QFile::setPermissions(token, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadOther));
        // The token is the same as before, so the changed permissions alone must cause this write.
        // Comparing only the bytes would leave the file readable by others.
        store.upsert(ana, QStringLiteral("tok-1"));
        QVERIFY(inode(token) != tokenInode);
        QCOMPARE(QFileInfo(token).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser);

        // Guards the other direction: skipping equal writes must not swallow a token that really
        // changed.
        store.upsert(ana, QStringLiteral("tok-2"));
        QCOMPARE(store.token(QStringLiteral("u1")),
                 std::optional<QString>(QStringLiteral("tok-2")));
    }

    void writtenFormIsCompactSortedAndLeavesOutAbsentKeys()
    {
        AccountList list;
        list.accounts.append(account(QStringLiteral("u1"), QStringLiteral("a@x.io")));
        // Absent optionals and an absent active user leave no key behind, not even a null. The
        // text is compared byte for byte, so key order and spacing count too.
        QCOMPARE(
            encodeAccountList(list),
            QByteArray(
                R"({"accounts":[{"email":"a@x.io","name":"Name u1","status":"active","userId":"u1"}]})"));
        list.accounts[0].picture = QStringLiteral("p");
        list.accounts[0].lastTeamId = QStringLiteral("t");
        list.accounts[0].status = AccountStatus::NeedsLogin;
        list.activeUserId = QStringLiteral("u1");
        QCOMPARE(
            encodeAccountList(list),
            QByteArray(
                R"({"accounts":[{"email":"a@x.io","lastTeamId":"t","name":"Name u1","picture":"p","status":"needs_login","userId":"u1"}],"activeUserId":"u1"})"));
        // Decoding must give back an equal list, so the filled optionals, the needs_login status
        // and the active user survive a round trip.
        QCOMPARE(decodeAccountList(encodeAccountList(list)), list);
    }

    // One record of the wrong shape never takes the others with it: the intact account still
    // signs in, the bad record is skipped, and every later write of the list carries it on as
    // it was.
    void aBadRecordIsSkippedAndKept_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("unknown status")
            << QByteArray(R"({"userId":"u9","email":"e","name":"n","status":"gone"})");
        QTest::newRow("no name") << QByteArray(R"({"userId":"u9","email":"e","status":"active"})");
        // Only a wrong type spoils the record. A null picture is accepted as absent, as
        // nullOptionalsAndExtraKeysAreAccepted shows.
        QTest::newRow("picture a number") << QByteArray(
            R"({"userId":"u9","email":"e","name":"n","status":"active","picture":1})");
        QTest::newRow("not an object") << QByteArray(R"("u9")");
    }
    void aBadRecordIsSkippedAndKept()
    {
        QFETCH(QByteArray, bad);
        QVERIFY(QDir().mkpath(m_dir));
        // The bad record is put ahead of the good one, so a reader that stopped at the first
        // problem would lose u1.
        writeFile(
            path(QStringLiteral("accounts.json")),
            R"({"accounts":[)" + bad +
                R"(,{"userId":"u1","email":"a@x","name":"A","status":"active"}],"activeUserId":"u1"})");
        writeFile(path(QStringLiteral("session-u1.token")), "t1");
        AccountStore store(m_dir);
        AccountList list = store.load();
        QCOMPARE(list.accounts.size(), 1);
        QCOMPARE(list.accounts.at(0).userId, QStringLiteral("u1"));
        QCOMPARE(*list.activeUserId, QStringLiteral("u1"));
        // One bad record does not make the list unreadable. That flag is for a file that fails as
        // a whole, and it leads to the file being moved aside, which must not happen here.
        QVERIFY(!list.unreadable);
        QCOMPARE(list.unreadRecords.size(), 1);

        // Every changing operation writes the list back with the record it could not read.
        store.upsert(account(QStringLiteral("u2"), QStringLiteral("b@x")), QStringLiteral("t2"));
        store.markNeedsLogin(QStringLiteral("u1"));
        store.setActive(QStringLiteral("u2"));
        store.remove(QStringLiteral("u1"));
        list = store.load();
        QCOMPARE(list.accounts.size(), 1);
        QCOMPARE(list.accounts.at(0).userId, QStringLiteral("u2"));
        // The brackets turn the single record into an array, so that the row holding a bare string
        // can be parsed and compared in the same way as the objects. The comparison is by JSON
        // value, so spacing and key order do not matter.
        QCOMPARE(list.unreadRecords, QJsonDocument::fromJson("[" + bad + "]").array());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("accounts-unreadable.json"))));
    }

    // A list file that cannot be read at all reads as no accounts, and is never written over:
    // the next write moves it aside under a name of its own.
    void anUnreadableListIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("locked"); // no read permission
        QTest::newRow("not json") << QByteArray("{accounts") << false;
        QTest::newRow("no accounts") << QByteArray(R"({"activeUserId":"u"})") << false;
        QTest::newRow("accounts not a list") << QByteArray(R"({"accounts":{}})") << false;
        // The content is valid on purpose: only the missing read permission stands in the way. A
        // store that took a failed open for a missing file would start a fresh list over it and
        // lose u1.
        QTest::newRow("no read permission")
            << QByteArray(
                   R"({"accounts":[{"userId":"u1","email":"a@x","name":"A","status":"active"}]})")
            << true;
    }
    void anUnreadableListIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, locked);
        // Root can read the file whatever its mode, so the locked row would load normally and
        // prove nothing.
        if (locked && ::geteuid() == 0)
            QSKIP("root reads any file");
        QVERIFY(QDir().mkpath(m_dir));
        const QString listFile = path(QStringLiteral("accounts.json"));
        writeFile(listFile, bytes);
        if (locked)
            QVERIFY(QFile::setPermissions(listFile, QFileDevice::WriteOwner));
        AccountStore store(m_dir);
        AccountList list = store.load();
        QVERIFY(list.unreadable);
        QVERIFY(list.accounts.isEmpty());
        // Loading only reports the problem. The file is moved by the next write, so a session that
        // merely reads leaves the folder as it was.
        QVERIFY(store.keptUnreadableList().isEmpty());

        store.upsert(account(QStringLiteral("u2"), QStringLiteral("b@x")), QStringLiteral("t2"));
        const QString kept = path(QStringLiteral("accounts-unreadable.json"));
        QCOMPARE(store.keptUnreadableList(), kept);
        // In the locked row the file set aside may still lack read permission, so it is restored
        // before the bytes are compared.
        QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        list = store.load();
        QVERIFY(!list.unreadable);
        QCOMPARE(list.accounts.size(), 1);
        // The new list starts empty, so u2 is its first account and becomes active, just as in a
        // fresh store.
        QCOMPARE(*list.activeUserId, QStringLiteral("u2"));
    }

    void nullOptionalsAndExtraKeysAreAccepted()
    {
        // A null counts as absent for both picture and activeUserId, and the unknown key "x" is
        // ignored instead of spoiling the record.
        const AccountList list = decodeAccountList(
            R"({"accounts":[{"userId":"u","email":"e","name":"n","status":"active","picture":null,"x":1}],"activeUserId":null})");
        QCOMPARE(list.accounts.size(), 1);
        QVERIFY(!list.activeUserId);
        QVERIFY(!list.accounts[0].picture);
    }

    void upsertAppendsReplacesAndMatchesEmailAcrossCase()
    {
        AccountStore store(m_dir);
        store.upsert(account(QStringLiteral("u1"), QStringLiteral("a@x.io")), QStringLiteral("t1"));
        store.upsert(account(QStringLiteral("u2"), QStringLiteral("b@x.io")), QStringLiteral("t2"));
        AccountList list = store.load();
        QCOMPARE(list.accounts.size(), 2);
        // Adding a second account does not take over the active place from the first.
        QCOMPARE(*list.activeUserId, QStringLiteral("u1"));

        // A known user returns from needs-login with new fields, in place.
        store.markNeedsLogin(QStringLiteral("u1"));
        StoredAccount renewed = account(QStringLiteral("u1"), QStringLiteral("a@x.io"));
        renewed.name = QStringLiteral("Renamed");
        renewed.lastTeamId = QStringLiteral("team");
        store.upsert(renewed, QStringLiteral("t1b"));
        list = store.load();
        // The whole record is compared at index 0, which proves three things at once: the entry
        // kept its position, the new fields were stored, and the status went from needs-login back
        // to active.
        QCOMPARE(list.accounts.at(0), renewed);
        QCOMPARE(*store.token(QStringLiteral("u1")), QStringLiteral("t1b"));

        // A new id with the same e-mail in other case takes the entry over and drops the old token.
        store.upsert(account(QStringLiteral("u3"), QStringLiteral("B@X.IO")), QStringLiteral("t3"));
        list = store.load();
        QCOMPARE(list.accounts.size(), 2);
        QCOMPARE(list.accounts.at(1).userId, QStringLiteral("u3"));
        QVERIFY(!store.token(QStringLiteral("u2")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("session-u2.token"))));
    }

    void removeChoosesNextUsableActive()
    {
        AccountStore store(m_dir);
        store.upsert(account(QStringLiteral("u1"), QStringLiteral("a@x")), QStringLiteral("t1"));
        store.upsert(account(QStringLiteral("u2"), QStringLiteral("b@x")), QStringLiteral("t2"));
        store.upsert(account(QStringLiteral("u3"), QStringLiteral("c@x")), QStringLiteral("t3"));
        store.markNeedsLogin(QStringLiteral("u2"));
        QVERIFY(store.token(QStringLiteral("u2"))); // marking keeps the token
        QCOMPARE(*store.load().activeUserId, QStringLiteral("u1"));

        store.remove(QStringLiteral("u3")); // not active: active stays
        QCOMPARE(*store.load().activeUserId, QStringLiteral("u1"));
        // Added back at the end, so the order is u1, u2 (needs login), u3 with u1 active. The next
        // removal then has an unusable account to pass over before it reaches u3.
        store.upsert(account(QStringLiteral("u3"), QStringLiteral("c@x")), QStringLiteral("t3"));

        store.remove(QStringLiteral("u1")); // skips the needs-login u2
        QCOMPARE(*store.load().activeUserId, QStringLiteral("u3"));
        QVERIFY(!store.token(QStringLiteral("u1")));

        store.remove(QStringLiteral("u3"));
        // Only u2 is left and it needs a login, so there is no active user although the list is
        // not empty. Code that reads activeUserId must allow for that.
        QVERIFY(!store.load().activeUserId);
        QCOMPARE(store.load().accounts.size(), 1);
    }

    void tokenFilesAreTrimmedAndMustBeUtf8()
    {
        AccountStore store(m_dir);
        QVERIFY(QDir().mkpath(m_dir));
        writeFile(path(QStringLiteral("session-a.token")), "abc\n");
        writeFile(path(QStringLiteral("session-b.token")), "  \n");
        writeFile(path(QStringLiteral("session-c.token")), "\xff\xfe");
        QCOMPARE(*store.token(QStringLiteral("a")), QStringLiteral("abc"));
        // A file with nothing but white space gives a present but empty token, which differs from
        // no token at all. The invalid UTF-8 in session-c gives none.
        QCOMPARE(store.token(QStringLiteral("b")), std::optional<QString>(QString()));
        QVERIFY(!store.token(QStringLiteral("c")));
    }

    void unsafeUserIdsNeverBecomeFileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("../../evil");
        QTest::newRow("empty") << QString();
        QTest::newRow("space") << QStringLiteral("a b");
        // A pattern that ends in $ also matches just before a final line feed, so a check written
        // that way would let "abc\n" through. The whole id has to match.
        QTest::newRow("line feed at the end") << QStringLiteral("abc\n");
    }
    void unsafeUserIdsNeverBecomeFileNames()
    {
        QFETCH(QString, id);
        AccountStore store(m_dir);
        store.upsert(account(id, QStringLiteral("e@x")), QStringLiteral("secret"));
        QVERIFY(!store.token(id));
        // Only the token is refused. The account list is still written, and it must be the sole
        // file in the folder.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList{QStringLiteral("accounts.json")});
        // The folder is run-N/mivra, two levels below the root, so a path built from "../../evil"
        // would end up here.
        QVERIFY(!QFileInfo::exists(QDir(m_root.path()).filePath(QStringLiteral("evil.token"))));
    }

    // An existing folder is made private too; one that is a link, or not ours, gets nothing.
    void existingFoldersAreCheckedBeforeWriting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usable");
        QTest::newRow("ours, 0755: tightened") << "open" << true;
        QTest::newRow("link to a folder of ours") << "link" << false;
        // Giving a folder to another user takes root, so this row exists only then. Root could
        // write to such a folder anyway, which means the refusal has to come from the ownership
        // check and not from a failed write.
        if (::geteuid() == 0)
            QTest::newRow("another user's") << "foreign" << false;
    }
    void existingFoldersAreCheckedBeforeWriting()
    {
        QFETCH(QString, kind);
        QFETCH(bool, usable);
        const QString target = m_root.filePath(QStringLiteral("target-%1").arg(m_run));
        // Creates only the parent. The last path component must stay free, because the link row
        // puts a link there and the others a real folder.
        QVERIFY(QDir().mkpath(QFileInfo(m_dir).path()));
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(target));
            // The target already has owner-only permissions, so the link itself is the only reason
            // left to refuse it.
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
            QVERIFY(QFile::link(target, m_dir));
        } else {
            QVERIFY(QDir().mkpath(m_dir));
            QVERIFY(QFile::setPermissions(
                m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadOther | QFileDevice::ExeOther));
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(m_dir).constData(), 65534, 65534), 0);
        }
        AccountStore store(m_dir);
        QCOMPARE(store.prepareDirectory(), usable);
        // Called even when prepareDirectory has just returned false: upsert must refuse by itself
        // and not count on the caller having looked at that result.
        store.upsert(account(QStringLiteral("u1"), QStringLiteral("a@x.io")),
                     QStringLiteral("tok-1"));
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("session-u1.token"))), usable);
        QVERIFY(!QFileInfo::exists(QDir(target).filePath(QStringLiteral("session-u1.token"))));
        if (usable)
            QCOMPARE(QFileInfo(m_dir).permissions() & 0x0777,
                     QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    // A process killed while saving a token leaves "<file>.XXXXXX" beside it; the next start
    // removes exactly those and nothing else.
    void staleTokenTemporariesAreRemovedAtStart()
    {
        QVERIFY(QDir().mkpath(m_dir));
        // A name is removed only if it is a token file name with a well-formed id, or the list's
        // name, followed by a dot and exactly six letters. The legacy token's name counts as well.
        const QStringList stale{
            QStringLiteral("session-u1.token.AbCdEf"), QStringLiteral("session-u_2.token.zzzzzz"),
            QStringLiteral("session-token.token.QWERTY"), QStringLiteral("accounts.json.AbCdEf")};
        // Each name but the plain token file and the recording misses the pattern by one detail: a
        // digit in the suffix, seven or five letters, another character in place of the dot, an
        // empty id, an id with a space, or another prefix. A looser pattern would delete one of
        // them.
        const QStringList kept{QStringLiteral("session-u1.token"),
                               QStringLiteral("session-u1.token.AbCdE1"),
                               QStringLiteral("session-u1.token.AbCdEfG"),
                               QStringLiteral("session-u1.token.AbCde"),
                               QStringLiteral("session-u1.tokenxAbCdEf"),
                               QStringLiteral("session-.token.AbCdEf"),
                               QStringLiteral("session-a b.token.AbCdEf"),
                               QStringLiteral("accounts.json.AbCd3f"),
                               QStringLiteral("accounts.jsonxAbCdEf"),
                               QStringLiteral("notes.token.AbCdEf"),
                               QStringLiteral("recording.wav")};
        for (const QString &name : stale + kept)
            writeFile(path(name), "t");
        AccountStore store(m_dir);
        QVERIFY(store.prepareDirectory());
        QStringList expected = kept;
        expected.sort();
        // Hidden files are listed too, so a leftover under a dot name would be noticed. The exact
        // match also shows that preparing the folder does not create an account list.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    // A process killed while it saved the account list leaves the list's temporary (the whole
    // list, owner-only) beside it: the next start removes it and the saved list stays as it was.
    void killedListSaveLeavesNothingAfterRestart()
    {
        {
            // The inner block ends this store before the second one is made, so the later checks
            // can rely only on what reached the disk.
            AccountStore store(m_dir);
            store.upsert(account(QStringLiteral("u1"), QStringLiteral("a@x.io")),
                         QStringLiteral("tok-1"));
        }
        // What a save killed between writing its temporary and renaming it leaves behind.
        {
            QFile temporary(path(QStringLiteral("accounts.json.QwErTy")));
            QVERIFY(temporary.open(QIODevice::WriteOnly));
            QVERIFY(temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            temporary.write(QByteArray(100 * 1024, ' '));
        }
        // Lists the folder anew on each call. The pattern needs a dot after "json", so the saved
        // list itself is not counted.
        const auto temporaries = [this] {
            return QDir(m_dir).entryList({QStringLiteral("accounts.json.*")},
                                         QDir::Files | QDir::Hidden);
        };
        // Confirms that the planted file is there and is the only one. Without this the check for
        // an empty result after the restart could pass for the wrong reason.
        QCOMPARE(temporaries().size(), 1);

        AccountStore restarted(m_dir);
        QVERIFY(restarted.prepareDirectory());
        QVERIFY(temporaries().isEmpty());
        const AccountList list = restarted.load();
        QCOMPARE(list.accounts.size(), 1);
        QCOMPARE(list.accounts[0].userId, QStringLiteral("u1"));
        QCOMPARE(*restarted.token(QStringLiteral("u1")), QStringLiteral("tok-1"));
    }

    void legacyTokenMigrates()
    {
        AccountStore store(m_dir);
        // With no legacy token there is nothing to migrate, and the call must not add the account
        // either: no list file appears.
        store.migrateLegacySessionToken(account(QStringLiteral("u1"), QStringLiteral("a@x")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("accounts.json"))));

        QVERIFY(QDir().mkpath(m_dir));
        writeFile(path(QStringLiteral("session-token.token")), "legacy\n");
        QCOMPARE(*store.legacyToken(), QStringLiteral("legacy"));
        // u0 comes first and is therefore active, which lets the check below show that migration
        // moves the active place to u1.
        store.upsert(account(QStringLiteral("u0"), QStringLiteral("z@x")), QStringLiteral("own0"));
        store.migrateLegacySessionToken(account(QStringLiteral("u1"), QStringLiteral("a@x")));
        // The legacy file must be gone once its token belongs to u1, or a later start could hand
        // the same token to another account.
        QVERIFY(!store.legacyToken());
        QCOMPARE(*store.token(QStringLiteral("u1")), QStringLiteral("legacy"));
        QCOMPARE(*store.load().activeUserId, QStringLiteral("u1"));

        // An account with its own token keeps it.
        writeFile(path(QStringLiteral("session-token.token")), "legacy2");
        store.migrateLegacySessionToken(account(QStringLiteral("u0"), QStringLiteral("z@x")));
        QCOMPARE(*store.token(QStringLiteral("u0")), QStringLiteral("own0"));
        // Although u0 keeps "own0" and does not take "legacy2", the call still makes it the active
        // account.
        QCOMPARE(*store.load().activeUserId, QStringLiteral("u0"));
    }
};

// Runs the tests with a core application only, so no display is needed. The class is declared in a
// .cpp file, so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(AccountStoreTests)
#include "tst_accountstore.moc"
