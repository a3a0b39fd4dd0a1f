// The shared picture cache against the local service over real HTTP.

#include "FloodServer.h"
#include "LocalServiceFixture.h"
#include "TlsStandIn.h"
#include "UI/Kit/Logic/AvatarImageCache.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Kit::AvatarImageCache;

namespace {

// An 8 x 8 PNG, as the local service's avatars.
QByteArray avatarPng()
{
    // The two literals join before decoding. Tests that expect a picture check for its size of 8 x
    // 8, which also tells it from the 1 x 1 image that load returns on a timeout.
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEUlEQVR4nGNQTX6N"
                                  "FTEMLQkADGRcwcht3uAAAAAASUVORK5CYII=");
}

} // namespace

// The service and AvatarImageCache::shared() live on across the tests, so pictures loaded by one
// are still cached in the next. For that reason tests use addresses of their own and compare
// downloadsStarted with its value at their start. initTestCase runs first wherever it is declared,
// so the data functions may already call url().
class ImageCacheTests : public QObject {
    Q_OBJECT
    std::unique_ptr<LocalService::Server> m_service;

    QUrl url(const QString &path) const { return m_service->baseUrl().resolved(QUrl(path)); }
    // Counts the logged requests for exactly this path: the space after it keeps "/images/miss"
    // from matching "/images/missing". A picture asked for with a query is counted by its bare
    // path, so the log lines must leave the query out.
    int requestsFor(const QString &path) const
    {
        int count = 0;
        for (const QString &line : m_service->requestLog())
            count += line.startsWith(QStringLiteral("GET ") + path + u' ') ? 1 : 0;
        return count;
    }
    // Loads `path` (or `address`) and waits for its result.
    QImage load(const QString &path) { return load(url(path)); }
    // The spy exists before the load starts, so an answer given at once is not lost. The whole
    // list is searched in each round, since the shared cache may also report other addresses.
    QImage load(const QUrl &address)
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        QSignalSpy loaded(&cache, &AvatarImageCache::loaded);
        cache.load(address);
        // At most 300 waits of 100 ms, about 30 seconds; a signal for another address ends its
        // wait early.
        for (int i = 0; i < 300; ++i) {
            for (const auto &args : loaded) {
                if (args.at(0).toUrl() == address)
                    return args.at(1).value<QImage>();
            }
            loaded.wait(100);
        }
        qWarning() << "no answer for" << address;
        // Not a null image, because many callers expect null for a refused picture and would take
        // silence for a refusal.
        return QImage(1, 1, QImage::Format_ARGB32); // a wrong answer the caller notices
    }

private slots:
    void pictureFormats_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("format");
        // The length is given because the bytes hold zeros, at which a plain C string would end: 8
        // signature bytes, 4 of length and 4 of chunk name make 16.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                             << QByteArray("png");
        QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << QByteArray("jpeg");
        QTest::newRow("gif") << QByteArray("GIF89a\x01\0") << QByteArray("gif");
        QTest::newRow("webp") << QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) << QByteArray("webp");
        // WAV shares the RIFF container with WebP; the four letters at offset 8 tell them apart.
        QTest::newRow("riff, not webp") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << QByteArray();
        QTest::newRow("svg: left to the plugins")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << QByteArray();
        QTest::newRow("cut short") << QByteArray("\x89PN") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    // What the first bytes name, so the reader loads that decoder alone; anything else is left to
    // the plugins to recognise.
    void pictureFormats()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, format);
        QCOMPARE(Kit::pictureFormat(head), format);
    }

    void initTestCase()
    {
        m_service = TestSupport::startLocalService(QString());
        // The other tests use m_service without checking it, so a service that did not start has
        // to end the class here.
        QVERIFY(m_service);
    }

    void oneDownloadForManyViewers()
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        const QUrl picture = url(QStringLiteral("/images/avatar/ada.png?delay=300"));
        QSignalSpy loaded(&cache, &AvatarImageCache::loaded);
        // The counter runs on for the life of the cache, so only the difference belongs to this
        // test.
        const int before = cache.downloadsStarted();
        for (int i = 0; i < 10; ++i)
            cache.load(picture);
        // Still under way after ten calls: the later nine must join the first download. Together
        // they get one signal and cause one request.
        QVERIFY(cache.isLoading(picture));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(cache.downloadsStarted() - before, 1);
        QCOMPARE(requestsFor(QStringLiteral("/images/avatar/ada.png")), 1);
        QCOMPARE(loaded.first().at(1).value<QImage>().size(), QSize(8, 8));
        // Cached from now on: answered at once, no new request.
        QCOMPARE(cache.cached(picture).size(), QSize(8, 8));
        // A cached picture is still announced through loaded, so a viewer needs no separate path
        // for pictures already there.
        cache.load(picture);
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(cache.downloadsStarted() - before, 1);
    }

    void failuresAreNotRemembered()
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        QVERIFY(load(QStringLiteral("/images/missing")).isNull());
        QVERIFY(cache.cached(url(QStringLiteral("/images/missing"))).isNull());
        QVERIFY(load(QStringLiteral("/images/missing")).isNull());
        // Two loads, two requests: the failed answer was not cached, so a picture that appears
        // later can still be shown.
        QCOMPARE(requestsFor(QStringLiteral("/images/missing")), 2);
    }

    // Three reasons to refuse an answer that did arrive: its status, even though the body is a
    // picture; a body that is no picture; and a body over the size limit. None of them may leave
    // anything in the cache.
    void refusedAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("error status with a picture body")
            << QStringLiteral("/images/error-with-picture");
        QTest::newRow("not a picture") << QStringLiteral("/images/not-a-picture");
        QTest::newRow("too large") << QStringLiteral("/images/huge");
    }
    void refusedAnswers()
    {
        QFETCH(QString, path);
        QVERIFY(load(path).isNull());
        QVERIFY(AvatarImageCache::shared().cached(url(path)).isNull());
    }

    void sendsNoCredentials()
    {
        // The service makes the check and the test sees only its outcome, the picture coming back.
        QCOMPARE(load(QStringLiteral("/images/auth-check")).size(), QSize(8, 8));
    }

    // A picture's host may send it on: each hop is checked before it is asked (a web address,
    // never from https down to http), and only so many are followed.
    void redirects_data()
    {
        QTest::addColumn<QString>("from"); // "http": the local service; "https": the stand-in
        QTest::addColumn<int>("hops");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("loads");
        // The rows at and past the limit are built from the constant, so they follow it when it
        // changes. Each web target has a file name of its own, which keeps the request counts of
        // the rows apart.
        const int most = AvatarImageCache::maxRedirects;
        const QString http = url(QStringLiteral("/images/avatar/")).toString();
        QTest::newRow("one hop") << "http" << 1 << http + "one.png" << true;
        QTest::newRow("two hops") << "http" << 2 << http + "two.png" << true;
        QTest::newRow("as many as allowed") << "http" << most << http + "most.png" << true;
        QTest::newRow("one too many") << "http" << most + 1 << http + "past.png" << false;
        QTest::newRow("to a data address")
            << "http" << 1 << "data:image/png;base64," + QString::fromLatin1(avatarPng().toBase64())
            << false;
        // A placeholder: redirects() swaps it for the address of a real temporary file.
        QTest::newRow("to a file") << "http" << 1 << "file" << false;
        QTest::newRow("https to https") << "https" << 1 << "/picture" << true;
        QTest::newRow("https down to http") << "https" << 1 << http + "downgrade.png" << false;
    }
    void redirects()
    {
        QFETCH(QString, from);
        QFETCH(int, hops);
        QFETCH(QString, to);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        // The file exists and holds a valid picture, so a null result means the hop was refused
        // and not that nothing could be read.
        if (to == QLatin1String("file")) {
            QFile file(dir.filePath(QStringLiteral("avatar.png")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(avatarPng()) > 0);
            to = QUrl::fromLocalFile(file.fileName()).toString();
        }
        // Copies the target, so it has to be built after a "file" target was replaced. Any path
        // but /picture is sent on to that target.
        TlsStandIn tls([to](const QByteArray &path) {
            return path == "/picture" ? TlsStandIn::ok(avatarPng(), "image/png")
                                      : TlsStandIn::redirect(to.toUtf8());
        });
        QUrl start = tls.url(QStringLiteral("/moved"));
        if (from == QLatin1String("http")) {
            start = url(QStringLiteral("/redirect"));
            // Percent-encoding keeps the target one single query value. It is put in last, because
            // a later arg() could take an escape such as %2F for a place marker.
            start.setQuery(QStringLiteral("hops=%1&to=%2")
                               .arg(hops)
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(to))));
        }
        const QImage image = load(start);
        QCOMPARE(image.isNull(), !loads);
        if (loads)
            QCOMPARE(image.size(), QSize(8, 8));
        // The stand-in answered (its certificate held), and a refused hop was never asked for.
        if (from == QLatin1String("https"))
            QCOMPARE(tls.requests(), loads ? 2 : 1);
        // The service's log can only speak for targets on its own port. A data or file address and
        // the relative /picture have no port, so they are passed over. The row one hop too long
        // expects 0 requests for past.png.
        const QUrl target(to);
        if (target.port() == m_service->baseUrl().port())
            QCOMPARE(requestsFor(target.path()), loads ? 1 : 0);
    }

    // A host that sends the client on and then pours out a body without end: the download stops
    // once the body passed a picture's size, not read on, and nothing is shown. The flood's count
    // also holds what the kernel took on the way.
    void endlessBodyAfterRedirectsIsStopped_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::newRow("one redirect") << 1;
        QTest::newRow("two redirects") << 2;
    }
    void endlessBodyAfterRedirectsIsStopped()
    {
        QFETCH(int, redirects);
        constexpr qint64 MiB = qint64(1) << 20;
        // The body opens with a valid picture, so a null result comes from stopping the download
        // and not from bytes that fail to decode. The filler block is 1048576 / 4 = 262144 bytes.
        FloodServer flood(200, "image/png", avatarPng(), QByteArray(MiB / 4, 'x'), 512 * MiB,
                          redirects);
        QVERIFY(load(flood.baseUrl().resolved(QUrl(QStringLiteral("/avatar.png")))).isNull());
        // The cache may give its answer before the server notices the closed connection, so the
        // count is read only once the server is done.
        QTRY_VERIFY_WITH_TIMEOUT(flood.isDone(), 10000);
        const QString past = flood.pastTheLimit(AvatarImageCache::maxBytes);
        QVERIFY2(past.isEmpty(), qPrintable(past));
    }

    void onlyWebAddresses()
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        QSignalSpy loaded(&cache, &AvatarImageCache::loaded);
        const int before = cache.downloadsStarted();
        cache.load(QUrl(QStringLiteral("file:///etc/hostname")));
        // A refused address is still answered, with a null picture, so a viewer waiting for the
        // signal is not left hanging; no download is counted.
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(loaded.first().at(1).value<QImage>().isNull());
        QCOMPARE(cache.downloadsStarted(), before);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ImageCacheTests, Gui)
#include "tst_imagecache.moc"
