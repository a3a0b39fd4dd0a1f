// The uploads page: how each card reads (state, chip, hint, texts), the page's values over the
// real manager against the local service, and the view itself under the offscreen platform.

#include "BuildPaths.h"
#include "Features/Uploads/UploadRowRules.h"
#include "Features/Uploads/UploadsPageModel.h"
#include "ListModelChecker.h"
#include "QmlHarness.h"
#include "UI/Kit/Logic/TextHelpers.h"
#include "Uploads/UploadRules.h"
#include "UploadsFixture.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>
#include <functional>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_UploadsPlugin)

using Status = LocalRecordingMeta::Status;
using TestSupport::QmlHarness;

namespace {
LocalRecording recording(Status status, std::optional<QString> lastError = {})
{
    LocalRecording r;
    r.reviewUriId = QStringLiteral("r1");
    r.fileSizeBytes = 44 + 32000 * 90;
    r.modifiedAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    LocalRecordingMeta meta;
    meta.reviewUriId = r.reviewUriId;
    meta.status = status;
    meta.lastError = std::move(lastError);
    r.meta = meta;
    return r;
}

// Where an item lies, in the page's coordinates.
QRectF rectIn(QQuickItem *page, QQuickItem *item)
{
    return item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
}

// What an item draws: the bounds of its visible descendants, in the page's coordinates.
QRectF drawnIn(QQuickItem *page, QQuickItem *item)
{
    QRectF bounds;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        bounds |= rectIn(page, child);
        bounds |= drawnIn(page, child);
    }
    return bounds;
}
} // namespace

class UploadsPageTest : public QObject {
    Q_OBJECT

    // The page over the program's uploads and recorder, 1000 × 720.
    static QQuickItem *loadPage(QmlHarness &qml)
    {
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        return qml.loadItemFromData("import QtQuick\nimport Mivra.App\n"
                                    "import Mivra.Uploads\n"
                                    "UploadingView { anchors.fill: parent; "
                                    "uploads: App.uploads; recorder: App.recorder }",
                                    QSize(1000, 720));
    }

private Q_SLOTS:
    void cardStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QString>>("lastError");
        QTest::addColumn<bool>("canUpload");
        QTest::addColumn<bool>("retrying");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("finalizing");
        QTest::addColumn<UploadState::Value>("kind");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<double>("bar");
        const std::optional<QString> none;
        const auto s = [](const QString &t) { return std::optional<QString>(t); };
        const QString interruptedHint =
            QStringLiteral("Recording stopped before upload finished. Upload to recover it.");
        const int recordingStatus = int(Status::Recording);
        const int failedStatus = int(Status::Failed);
        QTest::newRow("ended while recording")
            << recordingStatus << none << true << false << false << 0.0 << false
            << UploadState::Interrupted << "Interrupted" << interruptedHint << 0.02;
        QTest::newRow("marked interrupted")
            << failedStatus << s("Recording interrupted") << true << false << false << 0.0 << false
            << UploadState::Interrupted << "Interrupted" << interruptedHint << 0.02;
        QTest::newRow("interrupted with another message")
            << recordingStatus << s("  Microphone lost\n") << true << false << false << 0.0 << false
            << UploadState::Interrupted << "Interrupted"
            << "Microphone lost" << 0.02;
        QTest::newRow("failed, no message") << failedStatus << none << true << false << false << 0.0
                                            << false << UploadState::UploadFailed << "Failed"
                                            << "" << 0.02;
        QTest::newRow("failed, blank message")
            << failedStatus << s(" \n ") << true << false << false << 0.0 << false
            << UploadState::UploadFailed << "Failed"
            << "Upload failed. Try again." << 0.02;
        QTest::newRow("failed, long message")
            << failedStatus << s(QString(200, u'x')) << true << false << false << 0.0 << false
            << UploadState::UploadFailed << "Failed" << QString(137, u'x') + QChar(0x2026) << 0.02;
        QTest::newRow("blocked") << failedStatus << s("Boom") << false << false << false << 0.0
                                 << false << UploadState::Blocked << "Other account"
                                 << "BLOCK" << 0.02;
        QTest::newRow("queued") << failedStatus << none << true << false << true << 0.0 << false
                                << UploadState::InQueue << "Queued"
                                << "Waiting for the current upload to finish." << 0.02;
        QTest::newRow("queued with an error")
            << failedStatus << s("Chunk too large") << true << false << true << 0.0 << false
            << UploadState::InQueue << "Queued"
            << "Chunk too large" << 0.02;
        QTest::newRow("uploading, nothing sent")
            << failedStatus << s("Boom") << true << true << false << 0.0 << false
            << UploadState::InProgress << "Uploading 0%"
            << "" << 0.02;
        QTest::newRow("uploading, nearly done")
            << failedStatus << none << true << true << false << 0.999 << false
            << UploadState::InProgress << "Uploading 99%"
            << "" << 0.999;
        QTest::newRow("finishing") << failedStatus << none << true << true << false << 0.5 << true
                                   << UploadState::Finishing << "Finishing up…"
                                   << "" << 1.0;
        QTest::newRow("ready") << int(Status::Completed) << none << true << false << false << 0.0
                               << false << UploadState::Ready << "Waiting"
                               << "Ready when you are." << 0.02;
    }
    void cardStates()
    {
        QFETCH(int, status);
        QFETCH(std::optional<QString>, lastError);
        UploadRowRules::Input input;
        input.item = recording(Status(status), lastError);
        QFETCH(bool, canUpload);
        QFETCH(bool, retrying);
        QFETCH(bool, queued);
        QFETCH(double, progress);
        QFETCH(bool, finalizing);
        input.canUpload = canUpload;
        input.retrying = retrying;
        input.queued = queued;
        input.progress = progress;
        input.finalizing = finalizing;
        input.blockText = QStringLiteral("BLOCK");
        const UploadRowRules::Row row = UploadRowRules::build(input);
        QTEST(row.statusKind, "kind");
        QTEST(row.chipText, "chip");
        QTEST(row.hint, "hint");
        QTEST(row.barValue, "bar");
        QCOMPARE(row.hintWarning, row.statusKind == UploadState::Interrupted ||
                                      row.statusKind == UploadState::UploadFailed);
        QCOMPARE(row.retryDisabled, !canUpload);
    }

    void cardTexts()
    {
        LocalRecording r = recording(Status::Failed);
        r.meta->title = QStringLiteral("   ");
        UploadRowRules::Input input;
        input.item = r;
        input.canUpload = true;
        const QString date = UploadRules::dateText(r.modifiedAt);
        UploadRowRules::Row row = UploadRowRules::build(input);
        QCOMPARE(row.title, QStringLiteral("Meeting ") + date);
        QVERIFY(row.subtitle.startsWith(date + QStringLiteral("  ·  1:30  ·  2.9 MB")));

        input.item.meta->title = QStringLiteral("  Standup  ");
        input.item.meta->startedAt = r.modifiedAt.addSecs(-3600);
        input.item.meta->durationSeconds = 5;
        row = UploadRowRules::build(input);
        QCOMPARE(row.title, QStringLiteral("  Standup  "));
        QVERIFY(row.subtitle.startsWith(UploadRules::dateText(r.modifiedAt.addSecs(-3600)) +
                                        QStringLiteral("  ·  0:05  ·  ")));
        // Busy: the button is disabled.
        input.busy = true;
        QVERIFY(UploadRowRules::build(input).retryDisabled);
    }

    void durationsAndErrors_data()
    {
        QTest::addColumn<quint64>("size");
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("43 bytes") << quint64(43) << std::optional<qint64>() << qint64(0);
        QTest::newRow("header only") << quint64(44) << std::optional<qint64>() << qint64(0);
        QTest::newRow("just under a second")
            << quint64(32043) << std::optional<qint64>() << qint64(0);
        QTest::newRow("one second") << quint64(32044) << std::optional<qint64>() << qint64(1);
        QTest::newRow("stored wins") << quint64(44) << std::optional<qint64>(90) << qint64(90);
    }
    void durationsAndErrors()
    {
        QFETCH(quint64, size);
        QFETCH(std::optional<qint64>, stored);
        LocalRecording r = recording(Status::Failed);
        r.fileSizeBytes = size;
        r.meta->durationSeconds = stored;
        QTEST(UploadRules::estimatedDurationSeconds(r), "seconds");
    }

    void errorsAreCutByCharacters()
    {
        // 150 flags of two code points each: the cut never splits one.
        QString flags;
        for (int i = 0; i < 150; ++i)
            flags += QStringLiteral("🇫🇷");
        const QString cut = UploadRules::friendlyError(flags);
        QCOMPARE(cut, flags.left(137 * 4) + QChar(0x2026));
        QCOMPARE(UploadRules::friendlyError(QString(140, u'y')), QString(140, u'y'));
    }

    // The page's values follow the manager and the recorder.
    void pageValues()
    {
        UploadsFixture f;
        UploadsPageModel model;
        const auto checker = TestSupport::checkListModel(model.rows());
        model.setUploads(f.manager.get());
        model.setRecorder(&f.recorder);
        model.refresh();
        QCOMPARE(model.status(), PageModel::Status::Empty);
        QCOMPARE(model.contentState(), ContentState::Empty);
        QVERIFY(!model.showUploadAll());

        // Only a WAV file without a side file: checked with the service first.
        f.writeWav(QStringLiteral("never-seen"));
        QSignalSpy verified(f.manager.get(), &PendingUploadManager::verified);
        model.refresh();
        QVERIFY(model.showLoading());
        QVERIFY(model.busy()); // a refresh: what was shown stays until it ends
        QVERIFY(verified.wait(10000));
        QCOMPARE(model.status(), PageModel::Status::Ready);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.uploadableCount(), 1);
        QVERIFY(!model.showUploadAll()); // one is not "all"

        f.addRecording(UploadsFixture::meta(QStringLiteral("second"), Status::Failed));
        f.addRecording(UploadsFixture::meta(QStringLiteral("third"), Status::Failed));
        f.addRecording(UploadsFixture::meta(QStringLiteral("fourth"), Status::Failed));
        model.refresh();
        QCOMPARE(model.rows()->rowCount(), 4);
        QVERIFY(model.showUploadAll());
        QVERIFY(!model.uploadsHeld());
        QCOMPARE(model.heldHint(), QString());

        f.recorder.setPhase(Recorder::Phase::Recording);
        QVERIFY(model.uploadsHeld());
        QCOMPARE(model.heldHint(),
                 QStringLiteral("Finish or stop the current recording before uploading."));
        QCOMPARE(model.heldIcon(), QStringLiteral("mic"));
        model.retryAll(); // held back
        QVERIFY(f.manager->retryingId().isEmpty());
        f.recorder.setPhase(Recorder::Phase::Idle);

        // Slow chunks keep the first upload running while the page reads it.
        f.service->override(
            "POST", QStringLiteral("/team/:teamId/uploads/:u/file/:f"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(400, [](LocalService::Reply r) { r.send(200, "{\"success\":true}"); });
            });
        model.retryAll();
        QVERIFY(model.uploadsHeld());
        QCOMPARE(model.heldHint(), QStringLiteral("Uploading… 3 more in queue."));
        QCOMPARE(model.heldIcon(), QStringLiteral("refresh-cw"));
        const auto kinds = [&model] {
            QList<UploadState::Value> out;
            for (const UploadRowRules::Row &row : model.rows()->rows())
                out << row.statusKind;
            return out;
        };
        QCOMPARE(kinds().count(UploadState::InQueue), 3);
        QCOMPARE(kinds().count(UploadState::InProgress), 1);
        QTRY_VERIFY_WITH_TIMEOUT(f.manager->count() == 0 && !model.uploadsHeld(), 30000);
        QCOMPARE(model.status(), PageModel::Status::Empty);
    }

    // A recording whose audio file cannot be read is never offered as one an upload recovers:
    // its card fails with the reason, and an upload asked for anyway fails with it before any
    // meeting is made for the recording. Readable again, the card is what its side file says.
    void anUnreadableRecordingSaysWhy()
    {
        UploadsFixture f;
        const QString id = QStringLiteral("locked");
        f.addRecording(UploadsFixture::meta(id, Status::Recording)); // cut off by a crash
        const QString wav = LocalRecordingStore::wavPath(id);
        QVERIFY(QFile::setPermissions(wav, {}));
        const FileModesHold modes;
        QVERIFY(!QFile(wav).open(QIODevice::ReadOnly));
        const QString reason =
            QStringLiteral("The recording's audio file cannot be read: Permission denied");

        UploadsPageModel model;
        model.setUploads(f.manager.get());
        model.setRecorder(&f.recorder);
        model.refresh();
        QCOMPARE(model.rows()->rowCount(), 1);
        UploadRowRules::Row row = model.rows()->rows().first();
        QCOMPARE(row.statusKind, UploadState::UploadFailed);
        QCOMPARE(row.chipText, QStringLiteral("Failed"));
        QCOMPARE(row.hint, reason);
        QVERIFY(row.hintWarning);

        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        model.retry(id);
        QVERIFY(finished.wait(20000));
        QVERIFY(!finished.first().at(1).toBool());
        QCOMPARE(f.stored(id).lastError, reason);
        for (const QString &line : f.service->requestLog())
            QVERIFY2(!line.contains(QLatin1String("/init")), qPrintable(line));

        // Readable again: the card shows what the side file holds, and the upload goes through.
        QVERIFY(QFile::setPermissions(wav, QFile::ReadOwner | QFile::WriteOwner));
        LocalRecordingMeta cutOff = f.stored(id);
        cutOff.lastError = QStringLiteral("Recording interrupted");
        LocalRecordingStore::save(cutOff);
        model.refresh();
        row = model.rows()->rows().first();
        QCOMPARE(row.statusKind, UploadState::Interrupted);
        model.retry(id);
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.last().at(1).toBool());
        QCOMPARE(f.stored(id).status, Status::Completed);
    }

    // A recordings folder that cannot be read is the page's failure, naming the folder and what
    // to do, never "Nothing to upload": it may hold recordings.
    void anUnreadableFolderIsAFailure()
    {
        UploadsFixture f;
        // A file where the folder should be: no folder of the user's can be made there.
        const QString folder = LocalRecordingStore::folder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
        const auto restore = qScopeGuard([&folder] { QFile::remove(folder); });
        {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QVERIFY(LocalRecordingStore::folder().isEmpty());

        UploadsPageModel model;
        model.setUploads(f.manager.get());
        model.setRecorder(&f.recorder);
        model.refresh();
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.contentState(), ContentState::Error);
        QVERIFY2(model.errorText().contains(folder), qPrintable(model.errorText()));
        QCOMPARE(model.errorText(), f.manager->problem());
        model.refresh(); // again: still the failure, said once
        QCOMPARE(model.contentState(), ContentState::Error);
        QCOMPARE(f.manager->problem().count(folder), 1);

        QmlHarness qml;
        QQuickItem *page = loadPage(qml);
        QVERIFY2(page, qPrintable(qml.warnings().join('\n')));
        QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("contentError"))->isVisible());
        QVERIFY(!QmlHarness::find(page, QStringLiteral("contentEmpty"))->isVisible());
        QVERIFY(!QmlHarness::find(page, QStringLiteral("uploadsProblem"))->isVisible());
        QVERIFY(QmlHarness::find(page, QStringLiteral("contentErrorText"))
                    ->property("text")
                    .toString()
                    .contains(folder));
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(QmlHarness::grab(
            page->window(), TestSupport::outputPath(QStringLiteral("uploads-unreadable.png"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));
    }

    // The loading and the empty blocks stand 72 clear of the header above them and of the
    // page's end below them.
    void statesStandClear()
    {
        UploadsFixture f;
        // A WAV file without a side file is checked with the service first; the check waits.
        auto held = std::make_shared<QList<LocalService::Reply>>();
        f.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId"),
                            [held](const LocalService::Request &, LocalService::Reply &reply) {
                                held->append(reply);
                            });
        f.writeWav(QStringLiteral("never-seen"));
        QmlHarness qml;
        QQuickItem *page = loadPage(qml);
        QVERIFY2(page, qPrintable(qml.warnings().join('\n')));
        QQuickItem *header = QmlHarness::find(page, QStringLiteral("uploadsHeader"));
        QQuickItem *head = QmlHarness::find(page, QStringLiteral("uploadsHead"));
        QVERIFY(header && head);
        const auto check = [&](const QString &block, const QString &picture) {
            QQuickItem *shown = QmlHarness::find(page, block);
            QTRY_VERIFY(shown->isVisible());
            QVERIFY(QmlHarness::laidOut(page->window()));
            const QRectF drawn = drawnIn(page, shown);
            QCOMPARE(drawn.top() - rectIn(page, header).bottom(), 22.0 + 72.0);
            QCOMPARE(rectIn(page, head).bottom() - drawn.bottom(), 72.0);
            QVERIFY(QmlHarness::grab(page->window(), TestSupport::outputPath(picture)));
        };
        check(QStringLiteral("contentLoading"), QStringLiteral("uploads-loading.png"));
        QTRY_VERIFY(!held->isEmpty());

        // The file goes before the service answers: nothing is left to list.
        QVERIFY(QFile::remove(LocalRecordingStore::wavPath(QStringLiteral("never-seen"))));
        QSignalSpy verified(f.manager.get(), &PendingUploadManager::verified);
        for (LocalService::Reply &reply : *held)
            reply.error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting"));
        QVERIFY(verified.wait(10000));
        check(QStringLiteral("contentEmpty"), QStringLiteral("uploads-empty.png"));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));
    }

    // The view loads without warnings, shows the cards, asks before deleting and uploads.
    void viewDeletesAfterConfirmingAndUploads()
    {
        UploadsFixture f;
        const QDateTime day = QDateTime::currentDateTimeUtc().addSecs(-3600);
        LocalRecordingMeta named = UploadsFixture::meta(QStringLiteral("named"), Status::Failed);
        named.title =
            QStringLiteral("Northwind renewal follow-up with a title long enough to be cut");
        named.lastError = QStringLiteral("Chunk upload failed: the service answered 413");
        f.addRecording(named, 44 + 32000 * 754, day);
        f.addRecording(UploadsFixture::meta(QStringLiteral("cut-off"), Status::Recording),
                       44 + 32000 * 65, day.addSecs(-600));
        f.addRecording(UploadsFixture::meta(QStringLiteral("foreign"), Status::Failed, std::nullopt,
                                            std::nullopt),
                       44 + 32000 * 5, day.addSecs(-900));
        f.addRecording(UploadsFixture::meta(QStringLiteral("plain"), Status::Failed), 44 + 32000,
                       day.addSecs(-1200));

        QmlHarness qml;
        QQuickItem *page = loadPage(qml);
        QVERIFY2(page, qPrintable(qml.warnings().join('\n')));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));
        QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("uploadRow-plain")));
        QVERIFY(QmlHarness::find(page, QStringLiteral("uploadAllButton"))->isVisible());
        QVERIFY(!QmlHarness::find(page, QStringLiteral("contentEmpty"))->isVisible());
        QVERIFY(QmlHarness::laidOut(page->window()));
        // The texts keep their least gaps to the buttons (12 of free space, plus the spacing on
        // each side of it), and a card's title and chip share a baseline.
        const auto gaps = [page] {
            const auto at = [page](QQuickItem *in, const char *name) {
                QQuickItem *item = QmlHarness::find(in, QString::fromLatin1(name));
                return item ? rectIn(page, item) : QRectF();
            };
            QCOMPARE(at(page, "uploadAllButton").left() - at(page, "pageExplanation").right(),
                     44.0);
            for (const char *id : {"uploadRow-named", "uploadRow-foreign"}) {
                QQuickItem *card = QmlHarness::find(page, QString::fromLatin1(id));
                QQuickItem *first =
                    QmlHarness::find(card, QStringLiteral("uploadButton"))->isVisible()
                        ? QmlHarness::find(card, QStringLiteral("uploadButton"))
                        : QmlHarness::find(card, QStringLiteral("deleteButton"));
                QCOMPARE(rectIn(page, first).left() - at(card, "rowSubtitle").right(), 40.0);
                QQuickItem *title = QmlHarness::find(card, QStringLiteral("rowTitle"));
                QQuickItem *chip = QmlHarness::find(card, QStringLiteral("rowChip"));
                QCOMPARE(rectIn(page, title).top() + title->baselineOffset(),
                         rectIn(page, chip).top() + chip->baselineOffset());
            }
        };
        gaps();
        QVERIFY(QmlHarness::grab(page->window(),
                                 TestSupport::outputPath(QStringLiteral("uploads-wide.png"))));
        page->window()->resize(620, 720);
        QTRY_COMPARE(page->width(), 620.0);
        QVERIFY(QmlHarness::laidOut(page->window()));
        gaps();
        QVERIFY(QmlHarness::grab(page->window(),
                                 TestSupport::outputPath(QStringLiteral("uploads-narrow.png"))));
        page->window()->resize(1000, 720);

        // Delete: the confirmation first; "Cancel" keeps it, "Delete" removes it. Only the
        // button's circle takes the pointer.
        QQuickItem *row = QmlHarness::find(page, QStringLiteral("uploadRow-plain"));
        QQuickItem *trash = QmlHarness::find(row, QStringLiteral("deleteButton"));
        QVERIFY(trash->contains(QPointF(16, 16)) && !trash->contains(QPointF(2, 2)));
        QQuickItem *dialog = QmlHarness::find(page, QStringLiteral("deleteDialog"));
        QmlHarness::click(QmlHarness::find(row, QStringLiteral("deleteButton")));
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(QmlHarness::grab(page->window(),
                                 TestSupport::outputPath(QStringLiteral("uploads-delete.png"))));
        QmlHarness::click(QmlHarness::find(page, QStringLiteral("cancelDeleteButton")));
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(QFile::exists(LocalRecordingStore::wavPath(QStringLiteral("plain"))));
        QmlHarness::click(QmlHarness::find(row, QStringLiteral("deleteButton")));
        QTRY_VERIFY(dialog->isVisible());
        QmlHarness::click(QmlHarness::find(page, QStringLiteral("confirmDeleteButton")));
        QTRY_VERIFY(!QFile::exists(LocalRecordingStore::wavPath(QStringLiteral("plain"))));
        QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("uploadRow-plain")));

        // The blocked card offers no upload; the others do.
        QQuickItem *foreign = QmlHarness::find(page, QStringLiteral("uploadRow-foreign"));
        QVERIFY(!QmlHarness::find(foreign, QStringLiteral("uploadButton"))->isVisible());

        // Upload one: its card shows progress and no actions, then leaves the list.
        QQuickItem *cutOff = QmlHarness::find(page, QStringLiteral("uploadRow-cut-off"));
        QSignalSpy finished(f.manager.get(), &PendingUploadManager::retryFinished);
        f.service->override(
            "POST", QStringLiteral("/team/:teamId/uploads/:u/file/:f/finalize"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(600, [](LocalService::Reply r) { r.send(200, "{\"success\":true}"); });
            });
        // Held down, Upload dims.
        QCOMPARE(
            QmlHarness::pressedOpacity(QmlHarness::find(cutOff, QStringLiteral("uploadButton"))),
            0.7);
        QTRY_VERIFY(f.manager->finalizing());
        QVERIFY(QmlHarness::find(cutOff, QStringLiteral("rowProgress"))->isVisible());
        QVERIFY(!QmlHarness::find(cutOff, QStringLiteral("uploadButton"))->isVisible());
        QVERIFY(QmlHarness::find(page, QStringLiteral("heldBanner"))->isVisible());
        QVERIFY(!QmlHarness::find(page, QStringLiteral("uploadAllButton"))->isEnabled());
        QCOMPARE(QmlHarness::find(page, QStringLiteral("uploadAllButton"))->opacity(), 0.45);
        QVERIFY(QmlHarness::grab(page->window(),
                                 TestSupport::outputPath(QStringLiteral("uploads-finishing.png"))));
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().at(1).toBool());
        QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("uploadRow-cut-off")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));
    }

    // A long list builds the cards on screen, not one per recording.
    void cardsAreBuiltAsTheyShow()
    {
        UploadsFixture f;
        const QDateTime day = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const int recordings = 40;
        for (int i = 0; i < recordings; ++i)
            f.addRecording(UploadsFixture::meta(QStringLiteral("many-%1").arg(i), Status::Failed),
                           44 + 32000, day.addSecs(-60 * i));
        QmlHarness qml;
        QQuickItem *page = loadPage(qml);
        QVERIFY2(page, qPrintable(qml.warnings().join('\n')));
        QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("uploadRow-many-0")));
        QVERIFY(QmlHarness::laidOut(page->window()));
        const std::function<int(QQuickItem *)> rowsUnder = [&](QQuickItem *item) {
            int count = item->objectName().startsWith(QStringLiteral("uploadRow-many-")) ? 1 : 0;
            for (QQuickItem *child : item->childItems())
                count += rowsUnder(child);
            return count;
        };
        const auto built = [&] { return rowsUnder(page); };
        QVERIFY2(built() < recordings / 2, qPrintable(QString::number(built())));
        // Scrolled to its end, the last card is there.
        QQuickItem *list = QmlHarness::find(page, QStringLiteral("uploadsList"));
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(
            QmlHarness::find(page, QStringLiteral("uploadRow-many-%1").arg(recordings - 1)));
        QVERIFY(built() < recordings / 2);

        // A delete takes its own card away: the list stays where it was scrolled and the other
        // cards are not built again.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 20),
                                  Q_ARG(int, 0)); // ListView.Beginning
        QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("uploadRow-many-22")));
        const QPointer<QQuickItem> kept =
            QmlHarness::find(page, QStringLiteral("uploadRow-many-22"));
        const qreal scrolled = list->property("contentY").toReal();
        QVERIFY(scrolled > 0);
        auto *model = qobject_cast<UploadsPageModel *>(page->property("model").value<QObject *>());
        QVERIFY(model);
        model->askDelete(QStringLiteral("many-21"));
        model->confirmDelete();
        QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("uploadRow-many-21")));
        QVERIFY(kept);
        QCOMPARE(QmlHarness::find(page, QStringLiteral("uploadRow-many-22")), kept.data());
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(UploadsPageTest, Gui)
#include "tst_uploadspage.moc"
