// The shared picture cache against the local service over real HTTP.

#include "LocalServiceFixture.h"
#include "UI/Kit/Logic/AvatarImageCache.h"

#include <QSignalSpy>
#include <QTest>

using Kit::AvatarImageCache;

class ImageCacheTests : public QObject {
    Q_OBJECT
    std::unique_ptr<LocalService::Server> m_service;

    QUrl url(const QString &path) const { return m_service->baseUrl().resolved(QUrl(path)); }
    int requestsFor(const QString &path) const
    {
        int count = 0;
        for (const QString &line : m_service->requestLog())
            count += line.startsWith(QStringLiteral("GET ") + path + u' ') ? 1 : 0;
        return count;
    }
    // Loads `path` and waits for its result.
    QImage load(const QString &path)
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        QSignalSpy loaded(&cache, &AvatarImageCache::loaded);
        cache.load(url(path));
        for (int i = 0; i < 100; ++i) {
            for (const auto &args : loaded) {
                if (args.at(0).toUrl() == url(path))
                    return args.at(1).value<QImage>();
            }
            loaded.wait(100);
        }
        qWarning() << "no answer for" << path;
        return QImage(1, 1, QImage::Format_ARGB32); // a wrong answer the caller notices
    }

private slots:
    void pictureFormats_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                             << QByteArray("png");
        QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << QByteArray("jpeg");
        QTest::newRow("gif") << QByteArray("GIF89a\x01\0") << QByteArray("gif");
        QTest::newRow("webp") << QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) << QByteArray("webp");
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
        QVERIFY(m_service);
    }

    void oneDownloadForManyViewers()
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        const QUrl picture = url(QStringLiteral("/images/avatar/ada.png?delay=300"));
        QSignalSpy loaded(&cache, &AvatarImageCache::loaded);
        const int before = cache.downloadsStarted();
        for (int i = 0; i < 10; ++i)
            cache.load(picture);
        QVERIFY(cache.isLoading(picture));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(cache.downloadsStarted() - before, 1);
        QCOMPARE(requestsFor(QStringLiteral("/images/avatar/ada.png")), 1);
        QCOMPARE(loaded.first().at(1).value<QImage>().size(), QSize(8, 8));
        // Cached from now on: answered at once, no new request.
        QCOMPARE(cache.cached(picture).size(), QSize(8, 8));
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
        QCOMPARE(requestsFor(QStringLiteral("/images/missing")), 2);
    }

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
        QCOMPARE(load(QStringLiteral("/images/auth-check")).size(), QSize(8, 8));
    }

    void onlyWebAddresses()
    {
        AvatarImageCache &cache = AvatarImageCache::shared();
        QSignalSpy loaded(&cache, &AvatarImageCache::loaded);
        const int before = cache.downloadsStarted();
        cache.load(QUrl(QStringLiteral("file:///etc/hostname")));
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(loaded.first().at(1).value<QImage>().isNull());
        QCOMPARE(cache.downloadsStarted(), before);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ImageCacheTests, Gui)
#include "tst_imagecache.moc"
