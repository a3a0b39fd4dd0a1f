#pragma once

// Follows playback through a transcript: which block, segment and word are being spoken. The page
// binds the blocks, the playback time and whether the selected recording is loaded and playable;
// the position changes only at block, segment or word boundaries, and is empty while playback is
// not ready. A regrouping (an edit, a speaker change) recomputes it at once; a transcript of many
// timed words is indexed on a worker thread, the window going on meanwhile (with the last index
// of the same transcript, or none for another one).

#include "Transcript/TranscriptBlocksModel.h"
#include "Transcript/TranscriptPlaybackIndex.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TranscriptPlaybackTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TranscriptBlocksModel *transcript READ transcript WRITE setTranscript NOTIFY
                   transcriptChanged)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    // Empty texts when nothing is active.
    Q_PROPERTY(QString segmentId READ segmentId NOTIFY positionChanged)
    Q_PROPERTY(QString wordId READ wordId NOTIFY positionChanged)
    Q_PROPERTY(QString groupId READ groupId NOTIFY positionChanged)
    // The active block's row in the transcript, or -1 (for keeping it in view).
    Q_PROPERTY(int groupRow READ groupRow NOTIFY positionChanged)
public:
    explicit TranscriptPlaybackTracker(QObject *parent = nullptr);
    ~TranscriptPlaybackTracker() override;

    TranscriptBlocksModel *transcript() const { return m_transcript; }
    void setTranscript(TranscriptBlocksModel *transcript);
    double time() const { return m_time; }
    void setTime(double time);
    bool ready() const { return m_ready; }
    void setReady(bool ready);

    const TranscriptPlaybackPosition &position() const { return m_position; }
    QString segmentId() const { return m_position.segmentId.value_or(QString()); }
    QString wordId() const { return m_position.wordId.value_or(QString()); }
    QString groupId() const { return m_position.groupId.value_or(QString()); }
    int groupRow() const;

Q_SIGNALS:
    void transcriptChanged();
    void timeChanged();
    void readyChanged();
    void positionChanged();

private:
    // `anew`: another transcript (or none) is followed, so the last index means nothing now.
    void rebuild(bool anew);
    QCoro::Task<void> buildApart(TranscriptGroups groups, quint64 generation);
    void recompute();

    QPointer<TranscriptBlocksModel> m_transcript;
    TranscriptPlaybackIndex m_index;
    TranscriptPlaybackPosition m_position;
    double m_time = 0;
    bool m_ready = false;
    quint64 m_generation = 0; // of the newest index asked for
};
