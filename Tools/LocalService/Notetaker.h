#pragma once

// The notetaker a meeting is sent to ("dispatchBot" without a time): it joins, sits in the call
// with a capture of its own while the call's lines come in one by one on the live transcript, and
// leaves; then the meeting is transcribed, analysed and ready, a step each, as recordings are.
//
//   joining --step--> in_call (capture "bot"/"recording", live lines every `lineMs`)
//           --after the last line--> recorded (capture "recorded")
//           --step--> transcribing --step--> analyzing --step--> ready (transcript and summary)
//
// A meeting stopped or deleted meanwhile (its status is no longer the one a step left) is left
// alone. Tests shorten the steps; scripts/run uses the service's step time.

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;

namespace LocalService {

class Server;

class Notetaker : public QObject {
    Q_OBJECT
public:
    struct Options {
        int stepMs = 1500; // joining, and each processing step
        int lineMs = 2500; // between two lines of the call
    };

    explicit Notetaker(Server &server);
    ~Notetaker() override;

    void setOptions(Options options) { m_options = options; }
    const Options &options() const { return m_options; }

    // Sends the notetaker into meeting `reviewUriId` (status "joining"); a second call for a
    // meeting it is already in does nothing.
    void dispatch(const QString &reviewUriId);
    bool isInCall(const QString &reviewUriId) const { return m_calls.contains(reviewUriId); }
    // Starts the calls a previous run left joining or in the call over again.
    void resumeUnfinished();
    // Stops every call at once.
    void shutdown();

    // The lines the notetaker hears, in order: {speaker code, text}.
    static const QList<std::pair<QString, QString>> &script();

private:
    struct Call {
        int nextLine = 0;
        QString expectedStatus;
        std::unique_ptr<QTimer> timer;
    };
    void joined(const QString &uriId);
    void nextLine(const QString &uriId);
    void left(const QString &uriId);
    void transcribing(const QString &uriId);
    void analyzing(const QString &uriId);
    void ready(const QString &uriId);
    // The meeting, while it is still where the last step left it; otherwise the call ends.
    bool stillExpected(const QString &uriId);
    void setStatus(const QString &uriId, const QString &status);
    void after(const QString &uriId, int ms, void (Notetaker::*step)(const QString &));
    void end(const QString &uriId);

    Server &m_server;
    Options m_options;
    QHash<QString, Call *> m_calls;
};

} // namespace LocalService
