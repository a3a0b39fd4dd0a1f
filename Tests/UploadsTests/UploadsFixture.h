#pragma once

// The real application centre signed in as Ana against the local service (Ben waits in the
// account list), a pending-upload manager over it, and helpers that lay recordings into the
// test's private recordings folder.

#include "API/MeetingsApi.h"
#include "Await.h"
#include "FileModesHold.h"
#include "Recording/LocalRecordingStore.h"
#include "Uploads/PendingUploadManager.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <utime.h>

// A recorder that names the recording under way.
class NamedRecorder : public TestRecorder {
    Q_OBJECT
public:
    using TestRecorder::TestRecorder;
    QString sessionReviewUriId() const override { return session; }
    QString session;
};

struct UploadsFixture : WindowFixture {
    std::unique_ptr<PendingUploadManager> manager;

    // `freshFolder` off: start over what an earlier run left in the recordings folder.
    explicit UploadsFixture(bool freshFolder = true)
    {
        if (freshFolder)
            QDir(LocalRecordingStore::folder()).removeRecursively();
        manager = std::make_unique<PendingUploadManager>(app->api(), app->auth(), &recorder);
        manager->setSecondMs(5);
        app->setUploads(manager.get());
    }
    ~UploadsFixture() { manager.reset(); }

    // A WAV file of `bytes` bytes (a 44-byte header, then silence), last changed at `modified`.
    static void writeWav(const QString &id, qint64 bytes = 44 + 32000 * 3,
                         std::optional<QDateTime> modified = {})
    {
        const QString path = LocalRecordingStore::folder() + QLatin1Char('/') + id + ".wav";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytesOut(bytes, '\0');
        bytesOut.replace(0, std::min<qint64>(4, bytes), QByteArray("RIFF").left(bytes));
        file.write(bytesOut);
        file.close();
        if (modified) {
            const time_t at = time_t(modified->toSecsSinceEpoch());
            utimbuf times{at, at};
            QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
        }
    }
    static LocalRecordingMeta meta(const QString &id, LocalRecordingMeta::Status status,
                                   std::optional<QString> teamId = QStringLiteral("tm_lumen"),
                                   std::optional<QString> userId = QStringLiteral("u_ana"))
    {
        LocalRecordingMeta m;
        m.reviewUriId = id;
        m.status = status;
        m.teamId = std::move(teamId);
        m.userId = std::move(userId);
        return m;
    }
    // A recording with its side file.
    static void addRecording(const LocalRecordingMeta &m, qint64 bytes = 44 + 32000 * 3,
                             std::optional<QDateTime> modified = {})
    {
        writeWav(m.reviewUriId, bytes, modified);
        LocalRecordingStore::save(m);
    }
    static LocalRecordingMeta stored(const QString &id)
    {
        return LocalRecordingStore::loadMeta(id).value_or(LocalRecordingMeta{});
    }
    QStringList listed() const
    {
        QStringList ids;
        for (const LocalRecording &r : manager->items())
            ids << r.reviewUriId;
        return ids;
    }
    // Waits for the upload that runs to end.
    bool waitForIdle(int ms = 20000) const
    {
        return QTest::qWaitFor([this] { return manager->retryingId().isEmpty(); }, ms);
    }
    // A meeting created on the service as the recorder creates one.
    InitReviewData createMeeting(const QString &title = QStringLiteral("Call"))
    {
        return TestSupport::await(
            app->api()->meetings().initReview(QStringLiteral("tm_lumen"), title, std::nullopt));
    }
};
