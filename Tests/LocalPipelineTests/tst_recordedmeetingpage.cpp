// A call recorded with the program's own recorder and opened on the meeting page, against the
// local service and a private sound server: the page shows the meeting on its snapshot, the
// account actions wait while the service works, and the page itself frees them once it has shown
// the meeting's final summary and transcript.

#include "App/App.h"
#include "App/LiveSnapshotsFollow.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "Features/Recorder/RecorderPageModel.h"
#include "LocalServiceFixture.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Pipeline.h"
#include "RecordedCall.h"
#include "Recorder/RecordingController.h"
#include "WindowFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

using Phase = Recorder::Phase;
using namespace Qt::Literals::StringLiterals;
using TestSupport::RecordedCall;

class RecordedMeetingPageTest : public QObject {
    Q_OBJECT

    RecordedCall m_call;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!m_call.start(60, &why))
            QSKIP(qPrintable(why));
    }
    void cleanup() { RecordedCall::clearRecordings(); }
    void cleanupTestCase() { m_call.stop(); }

    // Record, stop, the meeting page takes over on the snapshot: the account actions wait while
    // the service works, and are free again once the page has shown the meeting's final summary
    // and transcript.
    void theAccountLockIsGoneOnceTheMeetingIsReady()
    {
        WindowFixture fx;
        LocalService::Pipeline::Options options;
        options.stepMs = 300;
        fx.service->pipeline().setOptions(options);
        // The page alone releases the meeting: the program's own look comes too late to matter.
        LiveSnapshotsFollow::followService(fx.app->snapshots(), fx.app->api(), fx.app->auth(),
                                           600000);
        RecordingController *recording = RecordedCall::programRecorder(*fx.app);
        RecorderPageModel recorderPage;
        recorderPage.setRecorder(recording);
        recorderPage.setProperty("navigator", QVariant::fromValue(fx.app->navigator()));
        recorderPage.setProperty("snapshots", QVariant::fromValue(fx.app->snapshots()));

        recording->setTitle(u"Lock check"_s);
        QVERIFY(RecordedCall::record(recording));
        const QString uriId = recording->reviewUriId().value_or(QString());
        QVERIFY(fx.app->meetingInProgress());
        // The call's sound has reached its file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(LocalRecordingStore::wavPath(uriId)).size() > 44, 15000);
        recording->stop();
        // Saved: the recorder is idle again, the snapshot is kept and the meeting is opened.
        QTRY_COMPARE_WITH_TIMEOUT(fx.app->snapshots()->count(), 1, 30000);
        QCOMPARE(recording->phase(), Phase::Idle);
        QVERIFY(fx.app->meetingInProgress());
        // The navigator names a meeting by its record id; the recording knows its address id.
        QTRY_VERIFY_WITH_TIMEOUT(fx.app->navigator()->openedMeeting().isValid(), 10000);
        QCOMPARE(fx.app->navigator()->openedMeeting().uriId(), uriId);

        auto page = std::make_unique<MeetingPageModel>();
        page->setAppActive(true);
        MeetingDetailPolls::Timings timings;
        timings.finalAssetMs = 200;
        timings.finalAssetProcessingMs = 300;
        page->model()->polls()->setTimings(timings);
        page->setSnapshots(fx.app->snapshots());
        page->setApi(fx.app->api());
        page->setSession(fx.app->auth());
        page->setNavigator(fx.app->navigator());
        page->setChrome(fx.app->chrome());
        page->setNotesKeeper(fx.app->notesKeeper());
        page->setLinkOpener(fx.app->linkOpener());
        page->setMeeting(fx.app->navigator()->openedMeeting());
        QTRY_COMPARE(page->model()->liveSource(), MeetingDetailModel::LiveSource::LocalRecording);
        QTRY_VERIFY_WITH_TIMEOUT(!fx.app->meetingInProgress(), 60000);
        QCOMPARE(fx.app->snapshots()->count(), 0);
        const QJsonObject review = [&] {
            for (const QJsonValue &value : fx.service->state().value(u"reviews"_s).toArray())
                if (value.toObject().value(u"uriId"_s).toString() == uriId)
                    return value.toObject();
            return QJsonObject();
        }();
        QCOMPARE(review.value(u"status"_s).toString(), u"ready"_s);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecordedMeetingPageTest, Gui)
#include "tst_recordedmeetingpage.moc"
