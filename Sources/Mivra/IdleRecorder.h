#pragma once

// Stands in for the recorder until the recording engine is part of the program: always idle, so
// the window shows its signed-in content and nothing offers to stop a recording.

#include <QObject>

class IdleRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phase CONSTANT)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY titleChanged)
    Q_PROPERTY(QString callUrl MEMBER m_callUrl NOTIFY callUrlChanged)
    Q_PROPERTY(bool captureMic MEMBER m_captureMic NOTIFY captureChanged)
    Q_PROPERTY(bool captureSystemAudio MEMBER m_captureSystemAudio NOTIFY captureChanged)
    Q_PROPERTY(bool isPaused READ isPaused CONSTANT)
    Q_PROPERTY(QObject *clock READ none CONSTANT)
    Q_PROPERTY(QObject *transfer READ none CONSTANT)
    Q_PROPERTY(QString attachedMeetingTitle READ empty CONSTANT)
public:
    using QObject::QObject;
    QString phase() const { return QStringLiteral("idle"); }
    bool isPaused() const { return false; }
    QObject *none() const { return nullptr; }
    QString empty() const { return {}; }
    Q_INVOKABLE void start() {}
    Q_INVOKABLE void stop() {}
    Q_INVOKABLE void pause() {}
    Q_INVOKABLE void resume() {}
    Q_INVOKABLE void discard() {}

Q_SIGNALS:
    void titleChanged();
    void callUrlChanged();
    void captureChanged();

private:
    QString m_title;
    QString m_callUrl;
    bool m_captureMic = true;
    bool m_captureSystemAudio = false;
};
