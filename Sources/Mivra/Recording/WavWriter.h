#pragma once

// Writes a recording's audio file: a 44-byte WAV header (16 kHz, mono, signed 16-bit) whose two
// size fields hold 0xFFFFFFFF, then the samples in the order appended. The file is never
// rewritten: its length on disk is its length, so a file the uploader sent while it grew, one
// closed and one left by a crash are alike, and all play to their end. Appends run on a serial
// queue of their own; close() waits for them.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SerialQueue;

class WavWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int headerSize = 44;
    static constexpr int bytesPerSecond = 32000;

    // Creates (or empties) the file, owner read/write only, and writes the header; a link at
    // `path` is refused. Null with `error` set on failure (the empty or partial file stays).
    static std::unique_ptr<WavWriter> create(const QString &path, QString *error = nullptr);
    ~WavWriter() override;

    QString path() const { return m_path; }

    // Queues one block and returns at once; empty blocks, blocks after close() and blocks after a
    // failed write do nothing.
    void appendAsync(std::vector<int16_t> samples);
    // Queues a flush of everything appended so far to the disk (fdatasync), so a power cut or a
    // kill loses at most what came after it. Does nothing after close().
    void syncAsync();
    // Waits for every queued block, flushes the file to the disk and closes it. Returns the first
    // write failure of this recording, if any. Later calls do nothing and return it again.
    std::optional<QString> close();
    // The first failed write so far, from any thread.
    std::optional<QString> writeError() const;

    static QByteArray header();
    // (size − 44) / 32000, 0 for files shorter than a header.
    static double durationSeconds(qint64 fileSize);

Q_SIGNALS:
    // Emitted once, from the writer's thread, when a block could not be written (disk full, device
    // error). The file keeps every block written before, stays sample-aligned and ends there.
    void writeFailed(const QString &message);

private:
    WavWriter(QString path, int fd);
    void appendOnQueue(const std::vector<int16_t> &samples);

    QString m_path;
    int m_fd = -1;
    bool m_closed = false; // queue only
    qint64 m_written = 0;  // bytes on disk, queue only
    mutable std::mutex m_errorLock;
    std::optional<QString> m_error;
    std::unique_ptr<SerialQueue> m_queue;
};
