// The libraries the program opens on first use: the sound server's client, the resampler,
// GStreamer and pocketsphinx stay out of its start (the dynamic loader's work and resident
// memory before the first frame), and the small loader under them fails cleanly when a library
// or a function is missing. And how the start maps its memory: the heap on huge pages, the
// window's picture on X in one call.

#include "LocalServiceFixture.h"
#include "Platform/Loader/SharedLibrary.h"
#include "RunProgram.h"
#include "SignedInProfile.h"
#include "XServer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <dlfcn.h>
#include <zlib.h>

namespace {
struct Zlib {
    decltype(&::zlibVersion) zlibVersion = nullptr;
    decltype(&::crc32) crc32 = nullptr;
};
} // namespace

// Starts the program as a user who signed in before, with `extra` in its environment, and runs
// it to its first signed-in frame while the local service answers (on the X display in DISPLAY
// when `onDisplay`); false when the profile could not be made.
bool runSignedIn(QProcess &program, LocalService::Server &service,
                 std::initializer_list<std::pair<const char *, const char *>> extra = {},
                 bool onDisplay = false)
{
    TestSupport::SignedInProfile profile(service.baseUrl(), onDisplay);
    if (!profile.isReady())
        return false;
    QProcessEnvironment env = profile.env;
    env.insert(QStringLiteral("MIVRA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("signed-in"));
    for (const auto &[name, value] : extra)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    program.setProcessEnvironment(env);
    runProgramServing(program);
    return true;
}

class StartLibrariesTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Signed in, up to its first frame, the program loads none of them: the loader's own record
    // of every library it opened (at start or later) names none.
    void theFirstFrameLoadsNoMediaLibrary()
    {
        auto service = TestSupport::startLocalService();
        QProcess program;
        QVERIFY(runSignedIn(program, *service, {{"LD_DEBUG", "files"}}));
        QVERIFY2(program.readAllStandardOutput().contains("first frame after"),
                 "the signed-in window drew no frame");
        const QByteArray loaded = program.readAllStandardError();
        QVERIFY2(loaded.contains("file=libQt6Core.so.6"), "the loader's record is missing");
        for (const char *library : {"libpulse.so", "libgstreamer-1.0.so", "libgstapp-1.0.so",
                                    "libpocketsphinx.so", "libsphinxbase.so", "libsoxr.so"})
            QVERIFY2(!loaded.contains(QByteArray("file=") + library), library);
        // The window icon is drawn ahead: no plugin is loaded to draw the vector mark, and its
        // pictures are read as what they are, not by asking every image plugin (loading them all).
        QVERIFY2(!loaded.contains("libqsvgicon.so"), "the SVG icon plugin was loaded");
        QVERIFY2(!loaded.contains("/imageformats/"), "an image plugin was loaded");
    }

    // Where the system backs memory with huge pages on request, the heap the start fills is
    // advised to be on them: a fault then brings 2 MiB instead of 4 KiB, the start's dearest
    // work on a virtual machine.
    void theStartFillsAHeapOnHugePages()
    {
        QFile policy(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!policy.open(QIODevice::ReadOnly) || policy.readAll().contains("[never]"))
            QSKIP("this system gives no transparent huge pages");
        auto service = TestSupport::startLocalService();
        QProcess program;
        QVERIFY(runSignedIn(program, *service));
        const QString report = QString::fromUtf8(program.readAllStandardOutput());
        const QRegularExpressionMatch huge =
            QRegularExpression(QStringLiteral("of (\\d+) KiB advised")).match(report);
        QVERIFY2(huge.hasMatch(), qPrintable(report));
        // The advice, not the kernel's success in finding free huge pages (a busy machine may
        // have none at hand): tens of megabytes, not one stray mapping.
        QVERIFY2(huge.captured(1).toLongLong() >= 32 * 1024, qPrintable(report));
    }

    // On X the window draws into a picture shared with the display server; it is mapped in one
    // call before the first frame draws, not page by page as the drawing touches it.
    void theFirstFrameOnXDrawsIntoAMappedPicture()
    {
        DesktopKit::XServer display;
        QString why;
        if (!display.start(&why, false))
            QSKIP(qPrintable(why));
        auto service = TestSupport::startLocalService();
        QProcess program;
        QVERIFY(runSignedIn(program, *service, {}, true));
        const QString report = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(report.contains(QStringLiteral("renderer software")), qPrintable(report));
        const QRegularExpressionMatch mapped =
            QRegularExpression(QStringLiteral("window picture mapped at once (\\d+)"))
                .match(report);
        QVERIFY2(mapped.hasMatch() && mapped.captured(1).toInt() >= 1, qPrintable(report));
    }

    void theLoaderResolvesAllOrNothing_data()
    {
        QTest::addColumn<QByteArrayList>("libraries");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("error");
        QTest::newRow("found") << QByteArrayList{"libz.so.1"} << QByteArray("crc32") << true
                               << QString();
        // Each function comes from whichever library has it.
        QTest::newRow("in a second library")
            << QByteArrayList{"libz.so.1", "libm.so.6"} << QByteArray("cos") << true << QString();
        QTest::newRow("no such library")
            << QByteArrayList{"libmivra-absent.so.0"} << QByteArray("crc32") << false
            << QStringLiteral("libmivra-absent.so.0");
        QTest::newRow("one of two missing")
            << QByteArrayList{"libz.so.1", "libmivra-absent.so.0"} << QByteArray("crc32") << false
            << QStringLiteral("libmivra-absent.so.0");
        // The function found first is let go too: nothing half-loaded is left to call.
        QTest::newRow("a function missing")
            << QByteArrayList{"libz.so.1"} << QByteArray("mivra_absent") << false
            << QStringLiteral("mivra_absent missing in libz.so.1");
    }

    void theLoaderResolvesAllOrNothing()
    {
        QFETCH(QByteArrayList, libraries);
        QFETCH(QByteArray, second);
        QFETCH(bool, loads);
        QFETCH(QString, error);
        Zlib library;
        Platform::LoadResult result;
        const auto symbols = {
            Platform::SymbolSlot{"zlibVersion", reinterpret_cast<void **>(&library.zlibVersion)},
            Platform::SymbolSlot{second.constData(), reinterpret_cast<void **>(&library.crc32)}};
        if (libraries.size() == 1)
            result = Platform::resolve({libraries[0].constData()}, symbols);
        else
            result =
                Platform::resolve({libraries[0].constData(), libraries[1].constData()}, symbols);
        QCOMPARE(result.loaded, loads);
        if (loads) {
            QVERIFY(result.error.isEmpty());
            QVERIFY(library.zlibVersion && library.crc32);
            QCOMPARE(QByteArray(library.zlibVersion()), QByteArray(ZLIB_VERSION));
            if (second == "crc32")
                QCOMPARE(library.crc32(0, reinterpret_cast<const Bytef *>("a"), 1), 0xe8b7be43UL);
        } else {
            QVERIFY2(result.error.contains(error), qPrintable(result.error));
            QVERIFY(!library.zlibVersion);
            QVERIFY(!library.crc32);
        }
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(StartLibrariesTests, Core)
#include "tst_startlibraries.moc"
