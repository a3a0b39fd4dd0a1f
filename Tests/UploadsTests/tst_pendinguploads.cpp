// The pending-upload manager against the local service: which recordings the account sees, the
// repair of recordings a crash cut off, the check with the service, WAV files without a side
// file, the re-upload (new meeting only when the old one is gone), the queue and the reasons a
// recording is refused.

#include "API/MeetingsApi.h"
#include "Auth/AuthManager.h"
#include "BuildPaths.h"
#include "Uploads/UploadRules.h"
#include "UploadsFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <csignal>

using Status = LocalRecordingMeta::Status;
using LocalService::Reply;
using LocalService::Request;

namespace {
const QString kInit = QStringLiteral("/team/:teamId/uploads/init");
const QString kReviewInitLine = QStringLiteral("POST /team/tm_lumen/reviews/init 200");
} // namespace

class PendingUploadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheAccountsUnfinishedRecordings_data()
    {
        QTest::addColumn<std::optional<QString>>("userId");
        QTest::addColumn<std::optional<QString>>("teamId");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("listed");
        const std::optional<QString> none;
        const auto s = [](const char *t) { return std::optional<QString>(QString::fromLatin1(t)); };
        QTest::newRow("own, own team")
            << s("u_ana") << s("tm_lumen") << int(Status::Failed) << true;
        QTest::newRow("own, any team") << s("u_ana") << s("tm_gone") << int(Status::Failed) << true;
        QTest::newRow("another user")
            << s("u_ben") << s("tm_lumen") << int(Status::Failed) << false;
        QTest::newRow("no user, no team") << none << none << int(Status::Failed) << true;
        QTest::newRow("no user, own team") << none << s("tm_side") << int(Status::Failed) << true;
        QTest::newRow("no user, foreign team")
            << none << s("tm_gone") << int(Status::Failed) << false;
        QTest::newRow("completed")
            << s("u_ana") << s("tm_lumen") << int(Status::Completed) << false;
    }
    void listsTheAccountsUnfinishedRecordings()
    {
        QFETCH(std::optional<QString>, userId);
        QFETCH(std::optional<QString>, teamId);
        QFETCH(int, status);
        QFETCH(bool, listed);
        UploadsFixture f;
        f.addRecording(
            UploadsFixture::meta(QStringLiteral("rec-1"), Status(status), teamId, userId));
        f.manager->refresh();
        QCOMPARE(f.listed(), listed ? QStringList{QStringLiteral("rec-1")} : QStringList{});
        QCOMPARE(f.manager->count(), listed ? 1 : 0);
    }

    // A side file still saying "recording" after a killed process is offered at the next start;
    // the recording under way is never touched.
    void adoptsCrashedRecordingsButNotTheOneUnderWay()
    {
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        {
            UploadsFixture f;
            f.addRecording(UploadsFixture::meta(QStringLiteral("crashed"), Status::Recording),
                           44 + 32000 * 60, day);
            LocalRecordingMeta withMessage =
                UploadsFixture::meta(QStringLiteral("earlier"), Status::Recording);
            withMessage.lastError = QStringLiteral("Upload stalled");
            f.addRecording(withMessage, 44, day.addSecs(-60));
            f.addRecording(UploadsFixture::meta(QStringLiteral("live"), Status::Recording), 44,
                           day.addSecs(60));

            // Busy with "live": it is neither changed nor listed.
            NamedRecorder recorder;
            recorder.session = QStringLiteral("live");
            recorder.setPhase(Recorder::Phase::Recording);
            f.manager->setRecorder(&recorder);
            f.manager->refresh();
            QCOMPARE(f.listed(),
                     (QStringList{QStringLiteral("crashed"), QStringLiteral("earlier")}));
            QCOMPARE(f.stored(QStringLiteral("live")).status, Status::Recording);
            QCOMPARE(f.stored(QStringLiteral("crashed")).status, Status::Failed);
            QCOMPARE(f.stored(QStringLiteral("crashed")).lastError,
                     QStringLiteral("Recording interrupted"));
            QCOMPARE(f.stored(QStringLiteral("earlier")).lastError,
                     QStringLiteral("Upload stalled"));

            // A busy recorder that does not name its recording: no "recording" side file is
            // touched while it works.
            recorder.session.clear();
            LocalRecordingStore::save(
                UploadsFixture::meta(QStringLiteral("crashed"), Status::Recording));
            f.manager->refresh();
            QCOMPARE(f.listed(), QStringList{QStringLiteral("earlier")});
            QCOMPARE(f.stored(QStringLiteral("crashed")).status, Status::Recording);

            // Idle again (the recorder has no session): both left over are adopted.
            recorder.setPhase(Recorder::Phase::Idle);
            QCOMPARE(f.listed(), (QStringList{QStringLiteral("live"), QStringLiteral("crashed"),
                                              QStringLiteral("earlier")}));
            QCOMPARE(f.stored(QStringLiteral("live")).lastError,
                     QStringLiteral("Recording interrupted"));
            f.manager->setRecorder(&f.recorder);
        }
    }

    // A recording whose process was killed mid-file (side file still "recording") is offered at
    // the next start and uploads whole.
    void crashedRecordingIsOfferedAndUploadedAtTheNextStart()
    {
        const QString id = QStringLiteral("crash-1");
        QDir(LocalRecordingStore::folder()).removeRecursively();
        LocalRecordingStore::save(UploadsFixture::meta(id, Status::Recording));
        const QString path = LocalRecordingStore::wavPath(id);
        QProcess child;
        child.start(TestSupport::builtProgram(QStringLiteral("recording-test-child")),
                    {QStringLiteral("wav"), path});
        QVERIFY(child.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 44 + 8 * 16000, 15000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        const QByteArray onDisk = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        UploadsFixture next(false); // the next start
        next.manager->refresh();
        QCOMPARE(next.listed(), QStringList{id});
        QCOMPARE(next.stored(id).lastError, QStringLiteral("Recording interrupted"));
        QByteArray received;
        next.service->setObserver([&received](const Request &r) {
            if (!r.header("x-tavrel-index").isEmpty())
                received += r.body;
        });
        QSignalSpy finished(next.manager.get(), &PendingUploadManager::retryFinished);
        next.manager->retry(id);
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().at(1).toBool());
        QCOMPARE(received, onDisk);
        QCOMPARE(next.stored(id).status, Status::Completed);
        QVERIFY(next.listed().isEmpty());
    }

    // Failed recordings are checked with the service: one it holds is done; one it does not
    // hold, or a failed check, stays.
    void reconcilesFailedRecordingsWithTheService()
    {
        UploadsFixture f;
        LocalRecordingMeta arrived =
            UploadsFixture::meta(QStringLiteral("weekly-product-sync-0224"), Status::Failed);
        arrived.lastError = QStringLiteral("Completion timed out");
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        f.addRecording(arrived, 44, day);
        f.addRecording(UploadsFixture::meta(QStringLiteral("board-prep-failed"), Status::Failed),
                       44, day.addSecs(60));
        f.addRecording(UploadsFixture::meta(QStringLiteral("design-crit-0310"), Status::Failed), 44,
                       day.addSecs(120));
        f.service->override("GET", QStringLiteral("/team/:teamId/reviews/design-crit-0310"),
                            [](const Request &, Reply &reply) {
                                reply.error(500, QStringLiteral("boom"), QStringLiteral("Boom"));
                            });

        QSignalSpy reconciled(f.manager.get(), &PendingUploadManager::reconciled);
        f.manager->refresh();
        f.manager->refresh(); // a second refresh does not start a second pass
        QVERIFY(reconciled.wait(10000));
        QCOMPARE(
            f.requests(QStringLiteral("GET /team/tm_lumen/reviews/weekly-product-sync-0224 200")),
            1);
        const LocalRecordingMeta done = f.stored(QStringLiteral("weekly-product-sync-0224"));
        QCOMPARE(done.status, Status::Completed);
        QVERIFY(!done.lastError);
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("design-crit-0310"),
                                          QStringLiteral("board-prep-failed")}));
        QCOMPARE(reconciled.count(), 1);
    }

    // WAV files without a side file get one on behalf of the active workspace and the user; a
    // name that cannot be an id is left alone and never sent.
    void givesOrphanWavFilesASideFile()
    {
        UploadsFixture f;
        f.writeWav(QStringLiteral("northwind-renewal"));
        f.writeWav(QStringLiteral("never-seen"));
        f.writeWav(QStringLiteral("bad name"));
        f.writeWav(QStringLiteral("..hidden%2f"));
        QSignalSpy verified(f.manager.get(), &PendingUploadManager::verified);
        f.manager->refresh();
        QVERIFY(f.manager->verifying());
        QVERIFY(verified.wait(10000));
        QVERIFY(!f.manager->verifying());

        const LocalRecordingMeta known = f.stored(QStringLiteral("northwind-renewal"));
        QCOMPARE(known.status, Status::Completed);
        QCOMPARE(known.reviewId, QStringLiteral("rv_04"));
        QCOMPARE(known.teamId, QStringLiteral("tm_lumen"));
        QCOMPARE(known.userId, QStringLiteral("u_ana"));
        QVERIFY(known.title && !known.title->isEmpty());
        QVERIFY(known.startedAt);
        QVERIFY(!known.lastError);

        const LocalRecordingMeta unknown = f.stored(QStringLiteral("never-seen"));
        QCOMPARE(unknown.status, Status::Failed);
        QCOMPARE(unknown.lastError, QStringLiteral("Never uploaded"));
        QCOMPARE(unknown.userId, QStringLiteral("u_ana"));
        QVERIFY(!unknown.reviewId && !unknown.uploadUriId);

        QCOMPARE(f.listed(), QStringList{QStringLiteral("never-seen")});
        QVERIFY(!QFile::exists(LocalRecordingStore::folder() + QStringLiteral("/bad name.json")));
        for (const QString &line : f.service->requestLog())
            QVERIFY2(!line.contains(QStringLiteral("bad")) &&
                         !line.contains(QStringLiteral("hidden")),
                     qPrintable(line));
    }

    // A side file that cannot be read never hides its recording nor is written over: it moves
    // aside as it was, the page says where, and the recording is listed again to upload.
    void anUnreadableSideFileKeepsItsRecording()
    {
        UploadsFixture f;
        const QString id = QStringLiteral("never-seen");
        f.writeWav(id);
        const QByteArray garbage("{\"reviewUriId\":\"never-seen\",\"status\":");
        {
            QFile side(LocalRecordingStore::metaPath(id));
            QVERIFY(side.open(QIODevice::WriteOnly));
            side.write(garbage);
        }
        QSignalSpy verified(f.manager.get(), &PendingUploadManager::verified);
        f.manager->refresh();
        QVERIFY(verified.wait(10000));
        QCOMPARE(f.listed(), QStringList{id});
        const QString kept =
            LocalRecordingStore::folder() + QStringLiteral("/never-seen-unreadable.json");
        QFile aside(kept);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), garbage);
        QVERIFY2(f.manager->problem().contains(kept), qPrintable(f.manager->problem()));
        QCOMPARE(f.stored(id).status, Status::Failed);
    }

    // The re-upload uses the stored meeting; only a meeting the service no longer has is
    // replaced by a new one. Any other failure keeps the recording pending without a new meeting.
    void reuploadMakesANewMeetingOnlyWhenTheOldOneIsGone_data()
    {
        // "ok", "deleted", "404", "500", "drop", "deleted, refused", "gone, upload refused"
        QTest::addColumn<QString>("initAnswer");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("newMeeting");
        QTest::addColumn<QString>("error");
        QTest::newRow("meeting there") << "ok" << true << false << QString();
        QTest::newRow("meeting deleted (410)") << "deleted" << true << true << QString();
        QTest::newRow("meeting not found (404)") << "404" << true << true << QString();
        QTest::newRow("server error (500)") << "500" << false << false << "Scripted failure";
        QTest::newRow("connection dropped") << "drop" << false << false << QString();
        // The meeting is gone and the service refuses a new one: nothing is uploaded, the
        // recording keeps its old meeting and stays to try again.
        QTest::newRow("meeting deleted, a new one refused")
            << "deleted, refused" << false << false << "Scripted failure";
        // The new meeting is made but its upload refused: the side file names the new meeting.
        QTest::newRow("meeting gone, the new one's upload refused")
            << "gone, upload refused" << false << true << "Scripted failure";
    }
    void reuploadMakesANewMeetingOnlyWhenTheOldOneIsGone()
    {
        QFETCH(QString, initAnswer);
        QFETCH(bool, succeeds);
        QFETCH(bool, newMeeting);
        QFETCH(QString, error);
        UploadsFixture f;
        const InitReviewData meeting = f.createMeeting(QStringLiteral("  Standup  "));
        LocalRecordingMeta m = UploadsFixture::meta(meeting.uriId, Status::Failed);
        m.reviewId = meeting.id;
        m.title = QStringLiteral("  Standup  ");
        m.lastError = QStringLiteral("Upload failed");
        f.addRecording(m);
        if (initAnswer.startsWith(QLatin1String("deleted"))) {
            TestSupport::await(
                f.app->api()->meetings().cancelReview(QStringLiteral("tm_lumen"), meeting.uriId));
            if (initAnswer.endsWith(QLatin1String("refused")))
                f.service->override("POST", QStringLiteral("/team/:teamId/reviews/init"),
                                    [](const Request &, Reply &reply) {
                                        reply.error(500, QStringLiteral("scripted"),
                                                    QStringLiteral("Scripted failure"));
                                    });
        } else if (initAnswer == QLatin1String("404")) {
            // The stored meeting lives in another workspace: this one answers "not found".
            const InitReviewData elsewhere = TestSupport::await(f.app->api()->meetings().initReview(
                QStringLiteral("tm_side"), QStringLiteral("Elsewhere"), std::nullopt));
            m.reviewId = elsewhere.id;
            LocalRecordingStore::save(m);
        } else if (initAnswer == QLatin1String("gone, upload refused")) {
            auto asked = std::make_shared<int>(0);
            f.service->override("POST", kInit, [asked](const Request &, Reply &reply) {
                if ((*asked)++ == 0)
                    reply.error(410, QStringLiteral("gone"), QStringLiteral("Meeting deleted"));
                else
                    reply.error(500, QStringLiteral("scripted"),
                                QStringLiteral("Scripted failure"));
            });
        } else if (initAnswer != QLatin1String("ok")) {
            f.service->override("POST", kInit, [initAnswer](const Request &, Reply &reply) {
                if (initAnswer == QLatin1String("500"))
                    reply.error(500, QStringLiteral("scripted"),
                                QStringLiteral("Scripted failure"));
                else
                    reply.drop();
            });
        }
        const std::optional<QString> storedReviewId = m.reviewId;
        QStringList titles;
        f.service->setObserver([&titles](const Request &r) {
            if (r.path.endsWith(QLatin1String("/reviews/init")) ||
                r.path.endsWith(QLatin1String("/uploads/init")))
                titles << r.json().toObject().value(QStringLiteral("title")).toString();
        });
        f.manager->refresh();
        const int reviewInits = f.requests(kReviewInitLine);
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.manager->retry(meeting.uriId);
        QCOMPARE(f.manager->retryingId(), meeting.uriId);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(1).toBool(), succeeds);
        QVERIFY(f.manager->retryingId().isEmpty());
        QVERIFY(!f.manager->finalizing());
        QCOMPARE(f.requests(kReviewInitLine) - reviewInits, newMeeting ? 1 : 0);
        // The stored title goes out as it stands, blanks included.
        QVERIFY(!titles.isEmpty());
        for (const QString &title : std::as_const(titles))
            QCOMPARE(title, QStringLiteral("  Standup  "));

        const LocalRecordingMeta after = f.stored(meeting.uriId);
        if (succeeds) {
            QCOMPARE(after.status, Status::Completed);
            QVERIFY(!after.lastError);
            QVERIFY(!f.listed().contains(meeting.uriId));
            QCOMPARE(after.reviewId != storedReviewId, newMeeting);
            QVERIFY(after.uploadUriId && after.fileId);
        } else {
            QCOMPARE(after.status, Status::Failed);
            QCOMPARE(after.reviewId != storedReviewId, newMeeting);
            QVERIFY(after.lastError && !after.lastError->isEmpty());
            if (!error.isEmpty())
                QCOMPARE(*after.lastError, error);
            QVERIFY(f.listed().contains(meeting.uriId));
        }
    }
    // The whole file goes again from its first byte in chunks of at most 4 MiB, numbered from 0;
    // the completion carries the start time and no speakers. An empty file sends no chunk.
    void reuploadSendsTheWholeFileInNumberedChunks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("chunks");
        // The bar moves after each accepted chunk.
        QTest::addColumn<QList<double>>("progressSteps");
        QTest::newRow("10 MiB") << qint64(10485760) << QList<qint64>{4194304, 4194304, 2097152}
                                << QList<double>{0.4, 0.8, 1.0};
        QTest::newRow("exactly 4 MiB")
            << qint64(4194304) << QList<qint64>{4194304} << QList<double>{1.0};
        QTest::newRow("empty") << qint64(0) << QList<qint64>{} << QList<double>{};
    }
    void reuploadSendsTheWholeFileInNumberedChunks()
    {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, chunks);
        QFETCH(QList<double>, progressSteps);
        UploadsFixture f;
        LocalRecordingMeta m = UploadsFixture::meta(QStringLiteral("no-meeting"), Status::Failed);
        m.startedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 15), Qt::UTC);
        f.addRecording(m, size);
        QList<qint64> sizes;
        QList<QByteArray> indexes;
        QByteArray firstBytes;
        QJsonObject completion;
        f.service->setObserver([&](const Request &r) {
            if (r.path.contains(QLatin1String("/file/")) && !r.header("x-tavrel-index").isEmpty()) {
                indexes << r.header("x-tavrel-index");
                sizes << r.body.size();
                if (firstBytes.isEmpty())
                    firstBytes = r.body.left(4);
            }
            if (r.path.endsWith(QLatin1String("/complete-recording")))
                completion = r.json().toObject();
        });
        QList<double> progress;
        connect(f.manager.get(), &PendingUploadManager::progressChanged, this,
                [&] { progress << f.manager->retryProgress(); });
        f.manager->refresh();
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.manager->retry(QStringLiteral("no-meeting"));
        QVERIFY(finished.wait(30000));
        QVERIFY(finished.first().at(1).toBool());
        QCOMPARE(sizes, chunks);
        QList<QByteArray> expected;
        for (qsizetype i = 0; i < chunks.size(); ++i)
            expected << QByteArray::number(i);
        QCOMPARE(indexes, expected);
        if (size > 0)
            QCOMPARE(firstBytes, QByteArray("RIFF")); // the header is part of the first chunk
        QCOMPARE(progress, progressSteps);            // an empty file leaves it at 0
        QCOMPARE(completion.value(QStringLiteral("startedAt")).toString(),
                 QStringLiteral("2024-05-01T09:15:00.000Z"));
        QCOMPARE(completion.value(QStringLiteral("speakers")).toArray(), QJsonArray());
        // A new meeting was made for it (it had none), named by the side file.
        const LocalRecordingMeta after = f.stored(QStringLiteral("no-meeting"));
        QVERIFY(after.reviewId);
        QCOMPARE(after.status, Status::Completed);
    }

    // A meeting the service finished meanwhile is not sent again: the retry finds it there and
    // succeeds without any upload.
    void aRetryOfARecordingTheServiceHoldsUploadsNothing()
    {
        UploadsFixture f;
        const InitReviewData meeting = f.createMeeting();
        LocalRecordingMeta m = UploadsFixture::meta(meeting.uriId, Status::Failed);
        m.reviewId = meeting.id;
        m.lastError = QStringLiteral("Completion timed out");
        f.addRecording(m);
        // The service's first look finds the meeting still recording.
        QSignalSpy reconciled(f.manager.get(), &PendingUploadManager::reconciled);
        f.manager->refresh();
        QVERIFY(reconciled.wait(10000));
        QCOMPARE(f.listed(), QStringList{meeting.uriId});

        // It has finished it by the time of the retry.
        QJsonArray reviews = f.service->state().value(QStringLiteral("reviews")).toArray();
        for (qsizetype i = 0; i < reviews.size(); ++i) {
            QJsonObject review = reviews.at(i).toObject();
            if (review.value(QStringLiteral("uriId")).toString() == meeting.uriId) {
                review.insert(QStringLiteral("status"), QStringLiteral("ready"));
                reviews.replace(i, review);
            }
        }
        f.service->state().insert(QStringLiteral("reviews"), reviews);
        QStringList asked;
        f.service->setObserver([&asked](const Request &r) { asked << r.method + ' ' + r.path; });
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.manager->retry(meeting.uriId);
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.first().at(1).toBool());
        QCOMPARE(f.stored(meeting.uriId).status, Status::Completed);
        QVERIFY(!f.stored(meeting.uriId).lastError);
        QCOMPARE(f.listed(), QStringList());
        QCOMPARE(asked, QStringList{QStringLiteral("GET /team/tm_lumen/reviews/") + meeting.uriId});
    }

    // A closing step the service refuses fails the run: the message is shown and the recording
    // stays pending, never marked completed. The closing phase lasts until the run has ended.
    void aReuploadFailsWhenItsClosingStepsFail_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("closingRequests"); // reached before the failure, itself included
        QTest::newRow("closing the file")
            << "/team/:teamId/uploads/:uploadUriId/file/:fileId/finalize" << 500 << 1;
        QTest::newRow("closing the upload")
            << "/team/:teamId/uploads/:uploadUriId/finalize" << 500 << 2;
        QTest::newRow("complete-recording (502)")
            << "/team/:teamId/uploads/:uploadUriId/file/:fileId/complete-recording" << 502 << 3;
    }
    void aReuploadFailsWhenItsClosingStepsFail()
    {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(int, closingRequests);
        UploadsFixture f;
        f.addRecording(UploadsFixture::meta(QStringLiteral("closing"), Status::Failed), 5000);
        f.service->override("POST", route, [status](const Request &, Reply &reply) {
            reply.error(status, QStringLiteral("scripted"), QStringLiteral("Closing refused"));
        });
        QList<bool> finalizingAtClose;
        f.service->setObserver([&](const Request &r) {
            if (r.path.endsWith(QLatin1String("/finalize")) ||
                r.path.endsWith(QLatin1String("/complete-recording")))
                finalizingAtClose << f.manager->finalizing();
        });
        f.manager->refresh();
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.manager->retry(QStringLiteral("closing"));
        QVERIFY(finished.wait(30000));
        QVERIFY(!finished.first().at(1).toBool());
        QCOMPARE(finalizingAtClose, QList<bool>(closingRequests, true));
        QVERIFY(!f.manager->finalizing());
        const LocalRecordingMeta after = f.stored(QStringLiteral("closing"));
        QCOMPARE(after.status, Status::Failed);
        QCOMPARE(after.lastError, QStringLiteral("Closing refused"));
        QCOMPARE(f.listed(), QStringList{QStringLiteral("closing")});
    }

    // A recording without a title names its new meeting by its start; one sent without an
    // uploader named in its side file is stamped with the account that sent it.
    void aReuploadNamesAndStampsWhatItSends_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("userId");
        QTest::newRow("no title, no uploader")
            << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("blank title") << std::optional<QString>(QStringLiteral(" \t "))
                                     << std::optional<QString>(QStringLiteral("u_ana"));
    }
    void aReuploadNamesAndStampsWhatItSends()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, userId);
        UploadsFixture f;
        LocalRecordingMeta m = UploadsFixture::meta(QStringLiteral("untitled"), Status::Failed,
                                                    QStringLiteral("tm_lumen"), userId);
        m.title = title;
        m.startedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 15), Qt::UTC);
        f.addRecording(m);
        QStringList named;
        f.service->setObserver([&named](const Request &r) {
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/reviews/init")))
                named << r.json().toObject().value(QStringLiteral("title")).toString();
        });
        f.manager->refresh();
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.manager->retry(QStringLiteral("untitled"));
        QVERIFY(finished.wait(30000));
        QVERIFY(finished.first().at(1).toBool());
        QCOMPARE(named,
                 QStringList{QStringLiteral("Meeting ") + UploadRules::dateText(*m.startedAt)});
        QCOMPARE(f.stored(QStringLiteral("untitled")).userId, QStringLiteral("u_ana"));
        QCOMPARE(f.stored(QStringLiteral("untitled")).status, Status::Completed);
    }

    // "Upload all" goes on past a queued recording that is gone, or may no longer be uploaded,
    // by the time its turn comes.
    void uploadAllSkipsAQueuedRecordingThatChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("deleted"); // else: its workspace taken out of its side file
        QTest::newRow("deleted meanwhile") << true;
        QTest::newRow("no longer uploadable") << false;
    }
    void uploadAllSkipsAQueuedRecordingThatChangedMeanwhile()
    {
        QFETCH(bool, deleted);
        UploadsFixture f;
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        f.addRecording(UploadsFixture::meta(QStringLiteral("a"), Status::Failed), 44 + 32000,
                       day.addSecs(200));
        f.addRecording(UploadsFixture::meta(QStringLiteral("b"), Status::Failed), 44 + 32000,
                       day.addSecs(100));
        f.addRecording(UploadsFixture::meta(QStringLiteral("c"), Status::Failed), 44 + 32000, day);
        f.manager->refresh();
        QList<QString> order;
        connect(f.manager.get(), &PendingUploadManager::retryFinished, this,
                [&order](const QString &id) { order << id; });
        f.manager->retryAll();
        QCOMPARE(f.manager->retryingId(), QStringLiteral("a"));
        QCOMPARE(f.manager->queue(), (QStringList{"b", "c"}));
        // Behind the manager's back, while "a" uploads.
        if (deleted) {
            LocalRecordingStore::deleteRecording(QStringLiteral("b"));
        } else {
            LocalRecordingMeta b = f.stored(QStringLiteral("b"));
            b.teamId.reset();
            LocalRecordingStore::save(b);
        }
        QVERIFY(f.waitForIdle(60000));
        QCOMPARE(order, (QList<QString>{"a", "c"}));
        QCOMPARE(f.listed(), deleted ? QStringList() : QStringList{"b"});
    }

    // Asked for a recording it may not upload, the manager writes why into the side file.
    void refusedUploadsSayWhy_data()
    {
        QTest::addColumn<std::optional<QString>>("userId");
        QTest::addColumn<std::optional<QString>>("teamId");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("rowText");
        const std::optional<QString> none;
        QTest::newRow("team left") << std::optional<QString>(QStringLiteral("u_ana"))
                                   << std::optional<QString>(QStringLiteral("tm_gone"))
                                   << "Team no longer available on this account"
                                   << "Team not available on this account — delete only.";
        QTest::newRow("no team") << none << none << "Missing team — delete or re-record"
                                 << "Missing team identity — delete only.";
    }
    void refusedUploadsSayWhy()
    {
        QFETCH(std::optional<QString>, userId);
        QFETCH(std::optional<QString>, teamId);
        QFETCH(QString, reason);
        QFETCH(QString, rowText);
        UploadsFixture f;
        f.addRecording(
            UploadsFixture::meta(QStringLiteral("blocked"), Status::Failed, teamId, userId));
        f.manager->refresh();
        const LocalRecording item = *f.manager->item(QStringLiteral("blocked"));
        QVERIFY(!f.manager->canUpload(item));
        QCOMPARE(UploadRules::rowBlockReason(item.meta, f.manager->account()), rowText);
        f.manager->retry(QStringLiteral("blocked"));
        QVERIFY(f.manager->retryingId().isEmpty());
        QCOMPARE(f.stored(QStringLiteral("blocked")).lastError, reason);
        QCOMPARE(f.stored(QStringLiteral("blocked")).status, Status::Failed);
    }

    // The whole table, including the reasons a listing never reaches.
    void blockReasons_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<std::optional<QString>>("userId");
        QTest::addColumn<std::optional<QString>>("teamId");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("rowText");
        const std::optional<QString> none;
        const auto s = [](const char *t) { return std::optional<QString>(QString::fromLatin1(t)); };
        QTest::newRow("signed out") << false << s("u_ana") << s("t1") << "Sign in to upload"
                                    << "Sign in to upload.";
        QTest::newRow("other user")
            << true << s("u_ben") << s("t1") << "Recorded under a different account"
            << "Recorded under a different account — delete only.";
        QTest::newRow("other user, team gone")
            << true << s("u_ben") << s("t9") << "Recorded under a different account"
            << "Recorded under a different account — delete only.";
        QTest::newRow("no user, team gone")
            << true << none << s("t9") << "Team no longer available on this account"
            << "Team not available on this account — delete only.";
        QTest::newRow("own, refused anyway")
            << true << s("u_ana") << s("t1") << "Cannot upload under this account"
            << "Cannot upload under this account — delete only.";
        QTest::newRow("no team") << true << s("u_ana") << none
                                 << "Missing team — delete or re-record"
                                 << "Missing team identity — delete only.";
    }
    void blockReasons()
    {
        QFETCH(bool, signedIn);
        QFETCH(std::optional<QString>, userId);
        QFETCH(std::optional<QString>, teamId);
        QFETCH(QString, reason);
        QFETCH(QString, rowText);
        UploadRules::Account account{signedIn, QStringLiteral("u_ana"), {QStringLiteral("t1")}};
        const auto m = UploadsFixture::meta(QStringLiteral("r"), Status::Failed, teamId, userId);
        QCOMPARE(UploadRules::uploadBlockReason(m, account), reason);
        QCOMPARE(UploadRules::rowBlockReason(m, account), rowText);
    }

    // "Upload all" queues what the account may upload, runs one at a time, waits while the
    // recorder records and goes on once it is idle again; refused ones are left as they are.
    void uploadAllRunsOneAtATimeAndWaitsForTheRecorder()
    {
        UploadsFixture f;
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        f.addRecording(UploadsFixture::meta(QStringLiteral("a"), Status::Failed), 44 + 32000,
                       day.addSecs(300));
        f.addRecording(
            UploadsFixture::meta(QStringLiteral("b"), Status::Failed, std::nullopt, std::nullopt),
            44 + 32000, day.addSecs(200));
        f.addRecording(UploadsFixture::meta(QStringLiteral("c"), Status::Failed), 44 + 32000,
                       day.addSecs(100));
        f.addRecording(UploadsFixture::meta(QStringLiteral("d"), Status::Failed), 44 + 32000, day);
        f.manager->refresh();
        QCOMPARE(f.listed(), (QStringList{"a", "b", "c", "d"}));

        QList<QString> order;
        connect(f.manager.get(), &PendingUploadManager::retryFinished, this,
                [&order](const QString &id) { order << id; });
        f.manager->retryAll();
        QCOMPARE(f.manager->retryingId(), QStringLiteral("a"));
        QCOMPARE(f.manager->queue(), (QStringList{"c", "d"}));
        // A retry of another one while an upload runs changes nothing.
        f.manager->retry(QStringLiteral("c"));
        f.manager->retryAll();
        QCOMPARE(f.manager->retryingId(), QStringLiteral("a"));
        QCOMPARE(f.manager->queue(), (QStringList{"c", "d"}));

        // A recording starts while "a" uploads: the queue waits for it.
        f.recorder.setPhase(Recorder::Phase::Recording);
        QVERIFY(f.waitForIdle());
        QCOMPARE(order, QList<QString>{"a"});
        // The queue decided right after "a" ended; what that queued runs now.
        QCoreApplication::processEvents();
        QVERIFY(f.manager->retryingId().isEmpty());
        QCOMPARE(f.manager->queue(), (QStringList{"c", "d"}));
        f.manager->retry(QStringLiteral("d")); // nothing starts while it records
        QVERIFY(f.manager->retryingId().isEmpty());

        // Idle again: the queue moves on by itself; deleting a queued one takes it out.
        f.recorder.setPhase(Recorder::Phase::Completed);
        QCOMPARE(f.manager->retryingId(), QStringLiteral("c"));
        f.manager->remove(QStringLiteral("c")); // the running one stays
        QVERIFY(QFile::exists(LocalRecordingStore::wavPath(QStringLiteral("c"))));
        f.manager->remove(QStringLiteral("d"));
        QVERIFY(!QFile::exists(LocalRecordingStore::wavPath(QStringLiteral("d"))));
        QVERIFY(!LocalRecordingStore::loadMeta(QStringLiteral("d")));
        QVERIFY(f.manager->queue().isEmpty());
        QVERIFY(f.waitForIdle());
        QCOMPARE(order, (QList<QString>{"a", "c"}));
        QCOMPARE(f.listed(), QStringList{"b"});
        // The refused one was neither queued nor marked.
        QVERIFY(!f.stored(QStringLiteral("b")).lastError);
    }

    // A failed upload records the service's message and the queue moves on; a refused session
    // also signs the account out.
    void failedUploadsRecordTheMessageAndTheQueueMovesOn()
    {
        UploadsFixture f;
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        f.addRecording(UploadsFixture::meta(QStringLiteral("first"), Status::Failed), 44 + 32000,
                       day.addSecs(10));
        f.addRecording(UploadsFixture::meta(QStringLiteral("second"), Status::Failed), 44 + 32000,
                       day);
        auto calls = std::make_shared<int>(0);
        LocalService::Server *service = f.service.get();
        f.service->override("POST", QStringLiteral("/team/:teamId/uploads/:u/file/:f"),
                            [calls, service](const Request &, Reply &reply) {
                                if ((*calls)++ == 0) {
                                    reply.error(413, QStringLiteral("too_large"),
                                                QStringLiteral("Chunk too large"));
                                } else {
                                    service->endSession(QStringLiteral("demo-token"));
                                    reply.error(403, QStringLiteral("auth_session_expired"),
                                                QStringLiteral("Session expired"));
                                }
                            });
        f.manager->refresh();
        QList<QString> order;
        connect(f.manager.get(), &PendingUploadManager::retryFinished, this,
                [&order](const QString &id) { order << id; });
        f.manager->retryAll();
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 20000);
        QCOMPARE(*calls, 2); // a 413 and a 403 are not tried again
        QCOMPARE(f.stored(QStringLiteral("first")).lastError, QStringLiteral("Chunk too large"));
        QCOMPARE(f.stored(QStringLiteral("second")).lastError, QStringLiteral("Session expired"));
        QCOMPARE(f.stored(QStringLiteral("second")).status, Status::Failed);
        QTRY_VERIFY(f.needsLogin(QStringLiteral("u_ana")));
    }
    // An upload opening the run cannot use fails it with a clear message and sends nothing.
    void unusableUploadAnswersFailTheRun_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("no file") << QByteArray(R"({"id":"upl_1","uriId":"u_1","files":[]})")
                                 << "Upload init returned no file";
        QTest::newRow("empty upload id")
            << QByteArray(R"({"id":"upl_1","uriId":"","files":[{"id":"f_1","name":"r.wav"}]})")
            << "The service returned an unusable upload id";
        QTest::newRow("empty file id")
            << QByteArray(R"({"id":"upl_1","uriId":"u_1","files":[{"id":"","name":"r.wav"}]})")
            << "The service returned an unusable file id";
    }
    void unusableUploadAnswersFailTheRun()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        UploadsFixture f;
        f.addRecording(UploadsFixture::meta(QStringLiteral("odd"), Status::Failed));
        f.service->override("POST", kInit, [answer](const Request &, Reply &reply) {
            reply.send(200, "{\"success\":true,\"data\":" + answer + "}");
        });
        f.manager->refresh();
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.manager->retry(QStringLiteral("odd"));
        QVERIFY(finished.wait(20000));
        QCOMPARE(f.stored(QStringLiteral("odd")).lastError, error);
        QVERIFY(!f.stored(QStringLiteral("odd")).uploadUriId);
        for (const QString &line : f.service->requestLog())
            QVERIFY2(!line.contains(QLatin1String("/file/")), qPrintable(line));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(PendingUploadsTest, Gui)
#include "tst_pendinguploads.moc"
