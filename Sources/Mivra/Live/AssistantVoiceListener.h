#pragma once

// The call's voice input for its assistant: the microphone blocks the recorder fans out pass a
// speech gate (only speech and the 1.2 s after it go on) to the program's own recogniser, whose
// wake, question and stop events drive the assistant's ask flow. The recogniser is renewed every
// 50 s while it waits for the wake phrase, and started afresh 0.2 s after a question ends and
// after an answered or abandoned question. The names of the people expected and heard are its
// hints. While attached, spoken questions are heard here rather than through the live
// transcript. Main thread only (the microphone sink and its gate run on the capture thread and
// only queue audio).

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>

class AssistantAskModel;
class MicSampleFanout;
class WakeRecognizer;

class AssistantVoiceListener : public QObject {
    Q_OBJECT
public:
    static constexpr int renewMs = 50000;
    static constexpr int restartAfterEndMs = 200;
    static constexpr int maxContextTerms = 35;

    // Listens to `fanout` for `assistant` (which it follows; both must outlive the listener's
    // attachment, which its destructor ends), with the people's names as hints. With a model of
    // the meeting's language (`questionModel`, `questionModelName` as the status names it), the
    // question after the wake phrase is the one heard in that language.
    AssistantVoiceListener(AssistantAskModel *assistant, std::shared_ptr<MicSampleFanout> fanout,
                           const QStringList &names = {}, const QString &questionModel = {},
                           const QString &questionModelName = {}, QObject *parent = nullptr);
    ~AssistantVoiceListener() override;

    // The hints made of names: each trimmed of spaces and tabs, blanks dropped, each once, at
    // most 35.
    static QStringList contextTerms(const QStringList &names);
    // The language a meeting's code names when it is not English ("de-AT" → "de"); empty for no
    // code, "auto" or English. Without a recogniser model of that language its questions are
    // heard in English (and the log says so).
    static std::optional<QString> otherLanguage(const std::optional<QString> &code);
    // The question as spoken: the English recogniser's, or, with a model of the meeting's
    // language, the one heard in it (unless the English one is a stop command).
    static QString spokenQuestion(const QString &english, const QString &inLanguage,
                                  bool hasQuestionLane);

    // Whether the recogniser runs (false without pocketsphinx or its model). Known once loaded:
    // the recogniser loads its model in the background and says so with `loaded`.
    bool isListening() const;
    bool isLoaded() const;
    WakeRecognizer *recognizer() const { return m_recognizer.get(); }
    QStringList hints() const { return m_hints; }
    // The recognisers in use, as the status shows them: "en-US", and " + " and the model of the
    // meeting's language when that one loaded (known once loaded).
    QString description() const;
    // Tests shorten the renewal.
    void setRenewIntervalMs(int ms) { m_renew.setInterval(ms); }
    // How many times the recogniser was renewed or restarted so far.
    int restarts() const { return m_restarts; }

Q_SIGNALS:
    void loaded();

private:
    void scheduleRestart();

    QPointer<AssistantAskModel> m_assistant;
    std::shared_ptr<MicSampleFanout> m_fanout;
    std::shared_ptr<WakeRecognizer> m_recognizer;
    QUuid m_sink;
    QStringList m_hints;
    QString m_questionModelName;
    QTimer m_renew;
    bool m_restartScheduled = false;
    int m_restarts = 0;
};
