#include "BuildPaths.h"
#include "PlaybackTests.h"

#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/Playback/VideoFrameView.h"
#include "PlaybackFixture.h"
#include "QmlHarness.h"
#include "VideoClip.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using PlaybackTestSupport::PlaybackFixture;
using State = MeetingPlaybackModel::State;

namespace {

const QUrl videoUrl(u"qrc:/Mivra/Playback/InlineVideo.qml"_s);

QString videoPicturePath(const QString &name)
{
    return TestSupport::outputDir() + u"/playback-video-"_s + name + u".png"_s;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 24 && qGreen(pixel) < 24 && qBlue(pixel) < 24;
}

} // namespace

void InlineVideoTests::initTestCase()
{
    qputenv("GST_REGISTRY", QByteArray(qgetenv("HOME") + "/gst-registry.bin"));
}

void InlineVideoTests::fitsThePicture_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QRectF>("expected");
    const QRectF wide(0, 0, 800, 450);
    QTest::newRow("16:9 fills 16:9") << QSizeF(1280, 720) << wide << wide;
    QTest::newRow("4:3 stands centred between bars")
        << QSizeF(640, 480) << wide << QRectF(100, 0, 600, 450);
    QTest::newRow("portrait phone video")
        << QSizeF(720, 1280) << wide << QRectF(273.4375, 0, 253.125, 450);
    QTest::newRow("cinema width lies between bars above and below")
        << QSizeF(2100, 900) << wide << QRectF(0, 53.571428, 800, 342.857142);
    QTest::newRow("offset area") << QSizeF(320, 180) << QRectF(10, 20, 160, 180)
                                 << QRectF(10, 65, 160, 90);
    QTest::newRow("no picture") << QSizeF() << wide << QRectF();
    QTest::newRow("no room") << QSizeF(320, 180) << QRectF(0, 0, 0, 450) << QRectF();
}

void InlineVideoTests::fitsThePicture()
{
    QFETCH(QSizeF, picture);
    QFETCH(QRectF, area);
    QFETCH(QRectF, expected);
    const QRectF got = VideoFrameView::fitted(picture, area);
    QVERIFY2(
        qAbs(got.x() - expected.x()) < 0.01 && qAbs(got.y() - expected.y()) < 0.01 &&
            qAbs(got.width() - expected.width()) < 0.01 &&
            qAbs(got.height() - expected.height()) < 0.01,
        qPrintable(u"%1,%2 %3x%4"_s.arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
}

void InlineVideoTests::showsTheRecordingsPictures_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::newRow("wide-16x9") << QSize(320, 180) << QSize(800, 450);
    QTest::newRow("narrow-4x3") << QSize(240, 180) << QSize(560, 315);
}

void InlineVideoTests::showsTheRecordingsPictures()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    const QByteArray clip = PlaybackTestSupport::videoClip(picture.width(), picture.height());
    QVERIFY2(!clip.isEmpty(), "GStreamer could not make the test video");
    PlaybackFixture f(clip, "video/quicktime");
    QVERIFY(f.selection->selectedFile && f.selection->selectedFile->isVideo);

    MeetingPlaybackModel model; // outlives the view
    model.setOutput(MediaPlayer::Output::Silent);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *video = harness.loadItem(videoUrl,
                                         {{u"playback"_s, QVariant::fromValue(&model)},
                                          {u"width"_s, view.width()},
                                          {u"height"_s, view.height()}},
                                         view + QSize(40, 40));
    QVERIFY(video);
    video->setPosition(QPointF(20, 20));
    const auto find = [video](const QString &name) {
        return TestSupport::QmlHarness::find(video, name);
    };
    auto *frame = qobject_cast<VideoFrameView *>(find(u"videoFrame"_s));
    QVERIFY(frame);

    // Before the recording is ready: the light placeholder with its spinner.
    QVERIFY(find(u"videoPlaceholder"_s)->isVisible());
    QVERIFY(find(u"videoSpinner"_s)->isVisible());
    QVERIFY(!frame->hasFrame());
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(TestSupport::QmlHarness::grab(video->window(), videoPicturePath(name + u"-loading"_s)));

    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QVERIFY(model.isVideo());
    // The paused recording shows its first picture, at the picture's size.
    QTRY_VERIFY_WITH_TIMEOUT(frame->hasFrame(), 5000);
    QCOMPARE(model.videoSize(), picture);
    QCOMPARE(model.videoFrame().size(), picture);
    QVERIFY(!find(u"videoPlaceholder"_s)->isVisible());
    QVERIFY(frame->isVisible());

    // Fitted with its proportions kept, centred.
    const QRectF rect = frame->pictureRect();
    QVERIFY2(qAbs(rect.width() / rect.height() - double(picture.width()) / picture.height()) < 0.01,
             qPrintable(u"%1x%2"_s.arg(rect.width()).arg(rect.height())));
    QVERIFY(qAbs(rect.center().x() - view.width() / 2.0) < 0.5);
    QVERIFY(qAbs(rect.center().y() - view.height() / 2.0) < 0.5);
    QVERIFY(rect.width() == view.width() || rect.height() == view.height());

    // Playing, new pictures keep coming.
    const int before = frame->framesTaken();
    model.togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(frame->framesTaken() >= before + 8, 3000);
    model.togglePlay();

    // A seek while paused shows the picture at the new place.
    const int paused = frame->framesTaken();
    model.seek(0.5);
    QTRY_VERIFY_WITH_TIMEOUT(frame->framesTaken() > paused, 3000);

    QVERIFY(TestSupport::QmlHarness::grab(video->window(), videoPicturePath(name)));
    const QImage shot = video->window()->grabWindow();
    const QPoint origin(20, 20);
    // The colour bars' upper part shows in the picture's middle ...
    const QPointF inside = rect.center() - QPointF(0, rect.height() / 4);
    QVERIFY(!isBlack(shot.pixel((origin + inside).toPoint())));
    // ... and a narrower picture leaves black bars at its sides.
    if (rect.left() > 4) {
        QVERIFY(isBlack(shot.pixel(origin + QPoint(2, view.height() / 2))));
        QVERIFY(isBlack(shot.pixel(origin + QPoint(view.width() - 3, view.height() / 2))));
    }

    // Unloaded: the picture goes with the recording.
    model.unload();
    QVERIFY(!frame->hasFrame());
    QVERIFY(find(u"videoPlaceholder"_s)->isVisible());
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

// A recording the player cannot open: the placeholder stays, without its spinner, and says why.
void InlineVideoTests::aFailedRecordingSaysWhy()
{
    PlaybackFixture f(QByteArray("this is not a recording"), "video/mp4");
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *video = harness.loadItem(
        videoUrl, {{u"playback"_s, QVariant::fromValue(&model)}, {u"width"_s, 560}},
        QSize(600, 360));
    QVERIFY(video);
    f.load(model);
    QTRY_COMPARE_WITH_TIMEOUT(model.state(), State::Failed, 10000);
    QVERIFY(TestSupport::QmlHarness::find(video, u"videoPlaceholder"_s)->isVisible());
    QVERIFY(!TestSupport::QmlHarness::find(video, u"videoSpinner"_s)->isVisible());
    QQuickItem *why = TestSupport::QmlHarness::find(video, u"videoError"_s);
    QVERIFY(why->isVisible());
    QCOMPARE(why->property("text").toString(), u"The recording could not be played."_s);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

void InlineVideoTests::audioOnlyDrawsNothing()
{
    PlaybackFixture f; // a tone
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *video = harness.loadItem(
        videoUrl, {{u"playback"_s, QVariant::fromValue(&model)}, {u"width"_s, 560}},
        QSize(600, 360));
    QVERIFY(video);
    QCOMPARE(video->height(), 315.0); // 16:9 of its width unless told otherwise
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QVERIFY(!model.isVideo());
    model.togglePlay();
    // Played for a while: a picture, had there been one, would have come by now.
    QTRY_VERIFY_WITH_TIMEOUT(model.player() && model.player()->position() > 0.3, 10000);
    auto *frame =
        qobject_cast<VideoFrameView *>(TestSupport::QmlHarness::find(video, u"videoFrame"_s));
    QVERIFY(!frame->hasFrame());
    QVERIFY(model.videoSize().isEmpty());
    QVERIFY(!TestSupport::QmlHarness::find(video, u"videoPlaceholder"_s)->isVisible());
    QVERIFY(!TestSupport::QmlHarness::find(video, u"videoBackground"_s)->isVisible());
    const QImage shot = video->window()->grabWindow();
    const QRgb background = shot.pixel(2, 2);
    QCOMPARE(shot.pixel(video->width() / 2, video->height() / 2), background);
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}

// Over the video, its controls play, pause and seek the page's player; the toggle shows the video
// full screen, and Escape or the toggle there leaves.
void InlineVideoTests::controlsDriveThePlayerAndFullScreen()
{
    const QByteArray clip = PlaybackTestSupport::videoClip(320, 180);
    QVERIFY2(!clip.isEmpty(), "GStreamer could not make the test video");
    PlaybackFixture f(clip, "video/quicktime");
    MeetingPlaybackModel model;
    model.setOutput(MediaPlayer::Output::Silent);
    TestSupport::QmlHarness harness;
    harness.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *video = harness.loadItem(
        videoUrl,
        {{u"playback"_s, QVariant::fromValue(&model)}, {u"width"_s, 640}, {u"height"_s, 360}},
        QSize(640, 360));
    QVERIFY(video);
    const auto find = [video](const QString &name) {
        return TestSupport::QmlHarness::find(video, name);
    };
    QQuickItem *controls = find(u"videoControls"_s);
    QTest::mouseMove(video->window(), QPoint(320, 180));
    QVERIFY(!controls->isVisible()); // nothing to control yet
    f.load(model);
    QCOMPARE(model.state(), State::Ready);
    QTest::mouseMove(video->window(), QPoint(321, 180));
    QTRY_VERIFY(controls->isVisible());
    QVERIFY(TestSupport::QmlHarness::grab(video->window(), videoPicturePath(u"controls"_s)));

    TestSupport::QmlHarness::click(find(u"videoPlayButton"_s));
    QTRY_VERIFY(model.isPlaying());
    TestSupport::QmlHarness::click(find(u"videoPlayButton"_s));
    QTRY_VERIFY(!model.isPlaying());
    QVERIFY(model.duration() > 0);
    QQuickItem *line = find(u"videoSeekLine"_s);
    TestSupport::QmlHarness::click(line, QPointF(line->width() / 2, line->height() / 2));
    QTRY_VERIFY(qAbs(model.clock()->currentTime() - model.duration() / 2) < 0.1);

    const auto fullScreenWindow = []() -> QQuickWindow * {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == u"fullScreenVideo"_s && window->isVisible())
                return qobject_cast<QQuickWindow *>(window);
        }
        return nullptr;
    };
    for (const bool byEscape : {true, false}) {
        QTest::mouseMove(video->window(), QPoint(322, 180));
        QTRY_VERIFY(controls->isVisible());
        TestSupport::QmlHarness::click(find(u"videoFullScreenButton"_s));
        QQuickWindow *full = nullptr;
        QTRY_VERIFY((full = fullScreenWindow()));
        QCOMPARE(full->visibility(), QWindow::FullScreen);
        QVERIFY(video->property("fullScreen").toBool());
        QVERIFY(!controls->isVisible());
        if (byEscape) {
            QTRY_VERIFY(full->activeFocusItem());
            QTest::keyClick(full, Qt::Key_Escape);
        } else {
            QTest::mouseMove(full, QPoint(full->width() / 2, full->height() / 2));
            QQuickItem *toggle =
                TestSupport::QmlHarness::find(full->contentItem(), u"videoFullScreenButton"_s);
            QTRY_VERIFY(toggle && toggle->isVisible());
            TestSupport::QmlHarness::click(toggle);
        }
        QTRY_VERIFY(!fullScreenWindow());
        QVERIFY(!video->property("fullScreen").toBool());
    }
    QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
}
