#include "UI/Shell/IdleMemoryRelease.h"
#include "UI/Shell/QuickBackend.h"
#include "UI/Shell/WindowIcon.h"
#include "UI/Shell/WindowPictureMapping.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>

// Which renderer the window gets: Qt Quick's software renderer where OpenGL itself would be drawn
// by the CPU, the default where a GPU draws, and always what the user asked for. And the window's
// release of freed memory once it has been still after drawing. And the window icon, drawn ahead.
// And which mappings are the display server's pictures, to be mapped at once before drawing.
class QuickBackendTests : public QObject {
    Q_OBJECT

private slots:
    void rendererStrings_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("swrast") << "Mesa DRI swrast" << true;
        QTest::newRow("classic software") << "Software Rasterizer" << true;
        QTest::newRow("intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("amd") << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)" << false;
        QTest::newRow("nvidia") << "NVIDIA GeForce RTX 3060/PCIe/SSE2" << false;
        QTest::newRow("virgl") << "virgl (Mesa)" << false;
    }
    void rendererStrings()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(Shell::isSoftwareRasterizer(renderer), software);
        int asked = 0;
        const auto probe = [&] {
            ++asked;
            return renderer;
        };
        QCOMPARE(Shell::decideQuickBackend(false, true, probe).software, software);
        QCOMPARE(asked, 1);
        // The user's choice is never second-guessed, and costs no probe.
        QVERIFY(!Shell::decideQuickBackend(true, true, probe).software);
        QCOMPARE(asked, 1);
    }

    void withoutGpuOrOpenGl()
    {
        int asked = 0;
        const auto probe = [&] {
            ++asked;
            return QString();
        };
        // No GPU device: only a software rasterizer could run, so no context is made to find out.
        QVERIFY(Shell::decideQuickBackend(false, false, probe).software);
        QCOMPARE(asked, 0);
        QVERIFY(!Shell::decideQuickBackend(true, false, probe).software);
        // OpenGL that does not start at all: the software renderer still draws.
        QVERIFY(Shell::decideQuickBackend(false, true, probe).software);
        QCOMPARE(asked, 1);
    }

    // Each size a window manager is given is the brand mark as Qt draws its SVG at that size,
    // and it is there as it is: nothing is scaled or drawn when a window is made.
    void windowIconIsTheBrandMark_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 64, 128})
            QTest::addRow("%d px", size) << size;
    }
    void windowIconIsTheBrandMark()
    {
        QFETCH(int, size);
        const QIcon icon = Shell::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage ahead = icon.pixmap(QSize(size, size))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage drawn = QIcon(QStringLiteral(":/Icons/mivra.svg"))
                                 .pixmap(QSize(size, size))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(ahead.size(), QSize(size, size));
        QCOMPARE(drawn.size(), ahead.size());
        int worst = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb a = ahead.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                worst =
                    std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
    }

    // One release after each burst of frames, once the window has been still; none while it
    // stays still.
    void freedMemoryIsReleasedOnceTheWindowIsStill()
    {
        QQuickWindow window;
        window.resize(200, 100);
        Shell::IdleMemoryRelease release(&window, std::chrono::milliseconds(400));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(release.releases(), 1);
        QTest::qWait(600);
        QCOMPARE(release.releases(), 1);
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        for (int frame = 1; frame <= 5; ++frame) {
            window.update();
            QVERIFY(swapped.size() == frame || swapped.wait(10000));
        }
        QCOMPARE(release.releases(), 1); // still drawing
        QTRY_COMPARE(release.releases(), 2);
        QTest::qWait(600);
        QCOMPARE(release.releases(), 2);
    }

    void displaySegments_data()
    {
        QTest::addColumn<QByteArray>("maps");
        QTest::addColumn<qint64>("minBytes");
        QTest::addColumn<QList<quintptr>>("starts");
        const QByteArray xorg =
            "7f0000000000-7f0000396000 rw-s 00000000 00:01 12 /memfd:xorg (deleted)";
        QTest::newRow("the server's memory file")
            << xorg << qint64(0x396000) << QList<quintptr>{0x7f0000000000};
        QTest::newRow("smaller than the window") << xorg << qint64(0x396001) << QList<quintptr>{};
        QTest::newRow("System V segment")
            << QByteArray("7f1000000000-7f1000400000 rw-s 00000000 00:01 98 /SYSV00000000 "
                          "(deleted)")
            << qint64(4096) << QList<quintptr>{0x7f1000000000};
        QTest::newRow("private, or another program's memory file")
            << QByteArray("7f2000000000-7f2000400000 rw-p 00000000 00:01 5 /memfd:xorg (deleted)\n"
                          "7f3000000000-7f3000400000 rw-s 00000000 00:01 6 "
                          "/memfd:pulseaudio (deleted)\n"
                          "7f4000000000-7f4000400000 rw-s 00000000 00:00 0 ")
            << qint64(4096) << QList<quintptr>{};
        QTest::newRow("several, in order, among others")
            << QByteArray("55d000000000-55d000021000 rw-p 00000000 00:00 0 [heap]\n" + xorg +
                          "\n7f5000000000-7f5000800000 rw-s 00000000 00:01 13 /memfd:xorg "
                          "(deleted)\nnonsense\n\n")
            << qint64(4096) << QList<quintptr>{0x7f0000000000, 0x7f5000000000};
        QTest::newRow("unreadable range")
            << QByteArray("zz-7f0000396000 rw-s 00000000 00:01 12 /memfd:xorg (deleted)")
            << qint64(0) << QList<quintptr>{};
    }

    void displaySegments()
    {
        QFETCH(QByteArray, maps);
        QFETCH(qint64, minBytes);
        QFETCH(QList<quintptr>, starts);
        QList<quintptr> found;
        for (const Shell::SharedMapping &segment : Shell::displaySegments(maps, minBytes))
            found << segment.start;
        QCOMPARE(found, starts);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(QuickBackendTests, Gui)
#include "tst_quickbackend.moc"
