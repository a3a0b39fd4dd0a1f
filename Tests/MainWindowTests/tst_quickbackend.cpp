#include "UI/Shell/IdleMemoryRelease.h"
#include "UI/Shell/QuickBackend.h"
#include "UI/Shell/WindowIcon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdlib>

// Which renderer the window gets: Qt Quick's software renderer where OpenGL itself would be drawn
// by the CPU, the default where a GPU draws, and always what the user asked for. And the window's
// release of freed memory once it has been still after drawing. And the window icon, drawn ahead.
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
        for (int frame = 0; frame < 5; ++frame) {
            window.update();
            QTest::qWait(20);
        }
        QCOMPARE(release.releases(), 1); // still drawing
        QTRY_COMPARE(release.releases(), 2);
        QTest::qWait(600);
        QCOMPARE(release.releases(), 2);
    }
};

QTEST_MAIN(QuickBackendTests)
#include "tst_quickbackend.moc"
