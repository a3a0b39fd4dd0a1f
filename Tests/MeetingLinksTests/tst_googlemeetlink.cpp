#include "MivraMeetingLinks/GoogleMeetLink.h"

#include <QTest>

using namespace GoogleMeetLink;

namespace {
const QString room = QStringLiteral("meet.google.com/abc-defg-hij");
}

class GoogleMeetLinkTests : public QObject {
    Q_OBJECT
private slots:
    void roomCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("hyphens, capitals") << "ABC-DEFG-HIJ"
                                           << "abc-defg-hij";
        QTest::newRow("ten letters") << "abcdefghij"
                                     << "abc-defg-hij";
        QTest::newRow("short runs") << "a-b-c"
                                    << "a-b-c";
        QTest::newRow("two runs") << "abc-defg"
                                  << "";
        QTest::newRow("four runs") << "abc-defg-hij-klm"
                                   << "";
        QTest::newRow("nine letters") << "abcdefghi"
                                      << "";
        QTest::newRow("eleven letters") << "abcdefghijk"
                                        << "";
        QTest::newRow("not trimmed") << " abcdefghij "
                                     << "";
        QTest::newRow("digits") << "abc-d3fg-hij"
                                << "";
        QTest::newRow("over 128 bytes")
            << QString(130, QLatin1Char('a')).insert(3, "-").insert(7, "-") << "";
    }
    void roomCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normalizedRoomCode(text).value_or(QString()), expected);
    }

    void identity_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("code, capitals") << "ABC-DEFG-HIJ" << room;
        QTest::newRow("code with spaces") << " abcdefghij " << room;
        QTest::newRow("no scheme") << "meet.google.com/abc-defg-hij" << room;
        QTest::newRow("http") << "http://meet.google.com/abc-defg-hij" << room;
        QTest::newRow("https capitals") << "HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ" << room;
        QTest::newRow("trailing slashes") << "https://meet.google.com/abc-defg-hij//" << room;
        QTest::newRow("query") << "https://meet.google.com/abc-defg-hij?authuser=0" << room;
        QTest::newRow("fragment") << "https://meet.google.com/abc-defg-hij#x" << room;
        QTest::newRow("port 443 https") << "https://meet.google.com:443/abc-defg-hij" << room;
        QTest::newRow("port 80 https") << "https://meet.google.com:80/abc-defg-hij"
                                       << "";
        QTest::newRow("port 443 http") << "http://meet.google.com:443/abc-defg-hij"
                                       << "";
        QTest::newRow("user") << "https://bob@meet.google.com/abc-defg-hij"
                              << "";
        QTest::newRow("ftp") << "ftp://meet.google.com/abc-defg-hij"
                             << "";
        QTest::newRow("scheme-relative") << "//meet.google.com/abc-defg-hij"
                                         << "";
        QTest::newRow("lookup") << "https://meet.google.com/lookup/Team_Sync-1"
                                << "meet.google.com/lookup/team_sync-1";
        QTest::newRow("lookup escaped blank") << "https://meet.google.com/lookup/%20"
                                              << "";
        QTest::newRow("short link lookup") << "https://g.co/meet/Team-Sync"
                                           << "meet.google.com/lookup/team-sync";
        QTest::newRow("short link code") << "https://g.co/abc-defg-hij"
                                         << "";
        QTest::newRow("meet code path") << "https://meet.google.com/meet/abcdefghij" << room;
        QTest::newRow("nickname") << "https://meet.google.com/_meet/weekly-sync"
                                  << "meet.google.com/meet/weekly-sync";
        QTest::newRow("nickname underscore") << "https://meet.google.com/meet/weekly_sync"
                                             << "";
        QTest::newRow("four pieces") << "https://meet.google.com/a/b/c"
                                     << "";
        QTest::newRow("empty path") << "https://meet.google.com"
                                    << "";
        QTest::newRow("other host") << "https://example.com/abc-defg-hij"
                                    << "";
    }
    void identity()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(normalizedIdentity(link).value_or(QString()), expected);
    }

    void meetHost()
    {
        QVERIFY(usesGoogleMeetHost(QStringLiteral("https://g.co/anything/at/all")));
        QVERIFY(usesGoogleMeetHost(QStringLiteral("MEET.GOOGLE.COM/landing")));
        QVERIFY(usesGoogleMeetHost(QStringLiteral(" meet.google.com ")));
        QVERIFY(!usesGoogleMeetHost(QString()));
        QVERIFY(!usesGoogleMeetHost(QStringLiteral("https://zoom.us/j/1")));
    }
};

QTEST_GUILESS_MAIN(GoogleMeetLinkTests)
#include "tst_googlemeetlink.moc"
