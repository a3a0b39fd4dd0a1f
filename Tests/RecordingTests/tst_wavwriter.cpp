// The recording file: its exact bytes, ordering, failures surfaced to the caller, the header's
// open-ended sizes (never patched), and a file left by a killed writer staying playable.

#include "BuildPaths.h"
#include "Recording/WavWriter.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <sys/resource.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 u32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

std::vector<int16_t> block(int count, int16_t value)
{
    return std::vector<int16_t>(size_t(count), value);
}

// Output of a sox tool on a file, or null when it failed.
QString soxTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("sox"), arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// How many samples sox reads from a file (its end, not the header, ends the audio); -1 when it
// cannot read it.
qint64 samplesSoxReads(const QString &path)
{
    const QString stat = soxTool({path, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!stat.contains(QStringLiteral("Samples read:")))
        return -1;
    return stat.section(QStringLiteral("Samples read:"), 1)
        .simplified()
        .section(QLatin1Char(' '), 0, 0)
        .toLongLong();
}
} // namespace

class WavWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headerIsTheFixedFortyFourBytes()
    {
        const QByteArray expected = QByteArray::fromHex("52494646ffffffff57415645666d7420"
                                                        "100000000100010080"
                                                        "3e0000007d0000"
                                                        "0200100064617461ffffffff");
        QCOMPARE(WavWriter::header(), expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        auto writer = WavWriter::create(path);
        QVERIFY(writer);
        QCOMPARE(readAll(path), expected);
    }

    void samplesAreLittleEndianInAppendOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        auto writer = WavWriter::create(path);
        writer->appendAsync({-2, 32767, -32768});
        writer->appendAsync({});
        writer->appendAsync({1});
        QVERIFY(!writer->close());
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.mid(44), QByteArray::fromHex("feffff7f00800100"));
        // Appends after close change nothing; a second close is harmless.
        writer->appendAsync({5, 5});
        QVERIFY(!writer->close());
        QCOMPARE(readAll(path).size(), 52);
    }

    // The file is never rewritten: its length on disk is its length, also once closed, and
    // it reads whole.
    void closeLeavesTheSizesOpenEnded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        auto writer = WavWriter::create(path);
        for (int k = 0; k < 5; ++k)
            writer->appendAsync(block(8000, int16_t(k * 100)));
        QCOMPARE(writer->close(), std::nullopt);
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.size(), 44 + 2 * 5 * 8000);
        QCOMPARE(bytes.left(44), WavWriter::header());
        QCOMPARE(u32At(bytes, 4), 0xFFFFFFFFu);
        QCOMPARE(u32At(bytes, 40), 0xFFFFFFFFu);
        QCOMPARE(WavWriter::durationSeconds(bytes.size()), 2.5);
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed");
        QCOMPARE(samplesSoxReads(path), 5 * 8000);
    }

    void creatingReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'x'));
        old.close();
        auto writer = WavWriter::create(path);
        QVERIFY(writer);
        QCOMPARE(readAll(path).size(), 44);
    }

    void aFolderThatDoesNotExistFailsWithTheSystemsReason()
    {
        QTemporaryDir dir;
        QString error;
        auto writer = WavWriter::create(dir.filePath(QStringLiteral("missing/a.wav")), &error);
        QVERIFY(!writer);
        QVERIFY(!error.isEmpty());
    }

    // A disk that fills mid-recording: the failure reaches the caller (signal and close), the
    // blocks before it stay, and the file stays sample-aligned and playable.
    void aFullDiskIsReportedAndTheFileStaysPlayable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        auto writer = WavWriter::create(path);
        QSignalSpy failed(writer.get(), &WavWriter::writeFailed);
        writer->appendAsync(block(8000, 1000));
        writer->appendAsync(block(8000, 2000));
        QTRY_COMPARE(QFileInfo(path).size(), 44 + 32000);

        // The file-size limit stands in for a full disk: writes past it fail with EFBIG, the
        // first one partly.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = 44 + 32000 + 5001;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        writer->appendAsync(block(8000, 3000));
        writer->appendAsync(block(8000, 4000));
        const std::optional<QString> error = writer->close();
        setrlimit(RLIMIT_FSIZE, &previous);

        QVERIFY(error.has_value());
        QVERIFY(!error->isEmpty());
        QTRY_COMPARE(failed.count(), 1);
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.size(), 44 + 32000);
        QCOMPARE(qFromLittleEndian<qint16>(bytes.constData() + bytes.size() - 2), qint16(2000));
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed");
        QCOMPARE(samplesSoxReads(path), 16000);
    }

    // A writer killed mid-recording leaves a file that plays to its end, as a closed one does.
    void aKilledWriterLeavesAPlayableFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("killed.wav"));
        QProcess child;
        child.start(TestSupport::builtProgram(QStringLiteral("recording-test-child")),
                    {QStringLiteral("wav"), path});
        QVERIFY(child.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 44 + 10 * 16000, 15000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));

        const qint64 size = QFileInfo(path).size();
        QCOMPARE(u32At(readAll(path), 40), 0xFFFFFFFFu);
        QCOMPARE(samplesSoxReads(path), (size - 44) / 2);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(WavWriterTest, Core)
#include "tst_wavwriter.moc"
