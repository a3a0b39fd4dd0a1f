// The desktop entries the program writes for itself (start at login, "mivra:" links): whatever
// its own path holds, each entry has one Exec line that a launcher reads back as that path.

#include "Platform/Desktop/DesktopEntry.h"
#include "Platform/Desktop/UrlSchemeHandler.h"
#include "Platform/Desktop/XdgAutostart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The value of a string key as a reader of desktop entries unescapes it.
QString unescapeString(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;
    }
    return out;
}

// The arguments of an Exec value as a launcher splits them, with field codes left in place and
// "%%" read as "%".
QStringList execArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'"') {
            inArgument = true;
            for (++i; i < exec.size() && exec.at(i) != u'"'; ++i) {
                if (exec.at(i) == u'\\' && i + 1 < exec.size())
                    ++i;
                current += exec.at(i);
            }
        } else if (c == u' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument)
        arguments << current;
    for (QString &argument : arguments)
        if (argument != QStringLiteral("%u"))
            argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

QStringList execLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Exec")))
            lines << line;
    return lines;
}

} // namespace

class DesktopEntryTests : public QObject {
    Q_OBJECT
private slots:
    void programPathSurvivesTheEntry_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/mivra")
                               << QStringLiteral("/usr/bin/mivra");
        QTest::newRow("space") << QStringLiteral("/opt/mivra dir/mivra")
                               << QStringLiteral("\"/opt/mivra dir/mivra\"");
        QTest::newRow("field code")
            << QStringLiteral("/opt/100%u/mivra") << QStringLiteral("\"/opt/100%%u/mivra\"");
        QTest::newRow("percent alone")
            << QStringLiteral("/opt/50%/mivra") << QStringLiteral("\"/opt/50%%/mivra\"");
        QTest::newRow("newline") << QStringLiteral("/tmp/a\nExec=/bin/evil/mivra")
                                 << QStringLiteral("\"/tmp/a\\nExec=/bin/evil/mivra\"");
        QTest::newRow("newline at the end")
            << QStringLiteral("/tmp/mivra\n") << QStringLiteral("\"/tmp/mivra\\n\"");
        QTest::newRow("tab") << QStringLiteral("/tmp/a\tb/mivra")
                             << QStringLiteral("\"/tmp/a\\tb/mivra\"");
        QTest::newRow("backslash")
            << QStringLiteral("/tmp/a\\b/mivra") << QStringLiteral("\"/tmp/a\\\\\\\\b/mivra\"");
        QTest::newRow("quote") << QStringLiteral("/tmp/a\"b/mivra")
                               << QStringLiteral("\"/tmp/a\\\\\"b/mivra\"");
        QTest::newRow("dollar and backtick")
            << QStringLiteral("/tmp/$HOME`id`/mivra")
            << QStringLiteral("\"/tmp/\\\\$HOME\\\\`id\\\\`/mivra\"");
        QTest::newRow("non-ascii")
            << QStringLiteral("/home/zoë/mivra") << QStringLiteral("\"/home/zoë/mivra\"");
    }

    void programPathSurvivesTheEntry()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(Desktop::quotedExec(program).value_or(QStringLiteral("<refused>")), exec);

        QTemporaryDir dir;
        Desktop::XdgAutostart autostart(program, dir.filePath(QStringLiteral("autostart")));
        QString error;
        QVERIFY2(autostart.setEnabled(true, &error), qPrintable(error));
        QVERIFY(Desktop::UrlSchemeHandler::ensureRegistered(
            program, dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("config"))));
        const QString handler = dir.filePath(QStringLiteral("data/applications/mivra.desktop"));
        // The link handler's entry also has its "Settings" action.
        const QList<QPair<QString, QStringList>> entries{
            {autostart.entryPath(), {QStringLiteral("--background")}},
            {handler, {QStringLiteral("%u"), QStringLiteral("--settings")}}};
        for (const auto &[path, arguments] : entries) {
            const QStringList lines = execLines(path);
            QCOMPARE(lines.size(), arguments.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QCOMPARE(lines[i], QStringLiteral("Exec=") + exec + u' ' + arguments[i]);
                QCOMPARE(execArguments(unescapeString(lines[i].mid(5))),
                         (QStringList{program, arguments[i]}));
            }
        }
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            return;
        for (const auto &[path, arguments] : entries) {
            QProcess check;
            check.start(validator, {path});
            QVERIFY(check.waitForFinished(20000));
            QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        }
    }

    // A path an entry cannot carry writes no entry rather than a broken one.
    void controlCharacterIsRefused()
    {
        const QString program = QStringLiteral("/tmp/a") + QChar(0x1b) + QStringLiteral("b/mivra");
        QVERIFY(!Desktop::quotedExec(program));
        QTemporaryDir dir;
        Desktop::XdgAutostart autostart(program, dir.filePath(QStringLiteral("autostart")));
        QString error;
        QVERIFY(!autostart.setEnabled(true, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(autostart.entryPath()));
        QVERIFY(!Desktop::UrlSchemeHandler::ensureRegistered(
            program, dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("config"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("data/applications/mivra.desktop"))));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DesktopEntryTests, Core)
#include "tst_desktopentry.moc"
