#pragma once

// The recorder's three small observable models: input level, elapsed seconds, recorded and
// uploaded bytes. Created once by the recorder and never replaced, so a view may keep them.

#include <QObject>

class RecordingMeterModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
public:
    using QObject::QObject;
    double level() const { return m_level; }
    // Clamps to 0…1; publishes only a change of at least 0.015, or a change to 0.
    void set(double value);

Q_SIGNALS:
    void levelChanged();

private:
    double m_level = 0;
};

class RecordingClockModel : public QObject {
    Q_OBJECT
    // QML reads plain numbers (qmllint knows no 64-bit integers).
    Q_PROPERTY(int elapsedSeconds READ elapsedSecondsForViews NOTIFY elapsedSecondsChanged)
public:
    using QObject::QObject;
    qint64 elapsedSeconds() const { return m_elapsed; }
    int elapsedSecondsForViews() const { return int(m_elapsed); }
    void setElapsedSeconds(qint64 seconds);

Q_SIGNALS:
    void elapsedSecondsChanged();

private:
    qint64 m_elapsed = 0;
};

class RecordingTransferModel : public QObject {
    Q_OBJECT
    // QML reads plain numbers (qmllint knows no 64-bit integers; a double is exact far beyond
    // any recording's size).
    Q_PROPERTY(double uploadedBytes READ uploadedBytesForViews NOTIFY uploadedBytesChanged)
    Q_PROPERTY(double recordedBytes READ recordedBytesForViews NOTIFY recordedBytesChanged)
public:
    using QObject::QObject;
    quint64 uploadedBytes() const { return m_uploaded; }
    quint64 recordedBytes() const { return m_recorded; }
    double uploadedBytesForViews() const { return double(m_uploaded); }
    double recordedBytesForViews() const { return double(m_recorded); }
    void setUploadedBytes(quint64 bytes);
    void setRecordedBytes(quint64 bytes);
    void reset();

Q_SIGNALS:
    void uploadedBytesChanged();
    void recordedBytesChanged();

private:
    quint64 m_uploaded = 0;
    quint64 m_recorded = 0;
};
