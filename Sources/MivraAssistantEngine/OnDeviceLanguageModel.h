#pragma once

// The computer's own language model: a local server that speaks the OpenAI-compatible chat API
// (llama.cpp's server and the like) on a loopback address the user sets. Meeting text is sent
// nowhere else: other hosts, redirects and proxies are refused.

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <exception>
#include <memory>

class QNetworkAccessManager;

struct OnDeviceModelConfig {
    // Base address of the model server ("http://127.0.0.1:8080"; a trailing "/v1" is accepted).
    QUrl endpoint;
    // The "model" field of requests; servers with one model ignore it.
    QString model = QStringLiteral("local");
    int requestTimeoutMs = 120000;

    // The user defaults keys the application reads the configuration from.
    static constexpr const char *endpointKey = "assistantOnDeviceModelUrl";
    static constexpr const char *modelKey = "assistantOnDeviceModel";
    static OnDeviceModelConfig fromDefaults(const QJsonObject &defaults);

    // http or https to localhost or a loopback address; anything else is refused.
    bool isUsable() const;
    QUrl chatUrl() const;
    QUrl modelsUrl() const;
};

// A failed request to the model, told apart the way the brain needs it.
class LanguageModelError : public std::exception {
public:
    enum class Kind {
        exceededContextWindowSize, // instructions plus prompt do not fit
        unavailable,               // no endpoint, not loopback, not reachable or still loading
        failed,                    // any other refusal or unreadable answer
    };
    LanguageModelError(Kind kind, QString message);
    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_utf8;
};

class OnDeviceLanguageModel {
public:
    explicit OnDeviceLanguageModel(OnDeviceModelConfig config);
    ~OnDeviceLanguageModel();

    // One fresh conversation: the system instructions and one user prompt; returns the reply
    // text or throws LanguageModelError.
    QCoro::Task<QString> respond(QString instructions, QString prompt);
    // The server answers its model list.
    QCoro::Task<bool> isAvailable();

    const OnDeviceModelConfig &config() const { return m_config; }

private:
    OnDeviceModelConfig m_config;
    // Shared with each request in flight, so a request outlives a model dropped meanwhile.
    std::shared_ptr<QNetworkAccessManager> m_network;
};
