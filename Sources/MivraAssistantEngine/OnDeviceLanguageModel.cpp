/*
 * Sends a chat request or a model-list query to a local HTTP server and turns the outcome into a
 * reply text, a bool or a LanguageModelError. The configuration comes from a JSON object, and
 * isUsable() is checked before either call builds a URL or touches the network. Both URLs grow
 * from the one endpoint through withPath(), and both requests get their options from request().
 * After the suspension neither coroutine reads a member, so each can finish once the model object
 * is gone.
 */
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"

#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcOnDeviceModel, "mivra.assistant.model")

OnDeviceModelConfig OnDeviceModelConfig::fromDefaults(const QJsonObject &defaults)
{
    // A key that is absent, blank or not a string leaves the struct's default: an empty endpoint,
    // which isUsable() refuses, and the model "local".
    OnDeviceModelConfig config;
    const QString url = defaults.value(QLatin1StringView(endpointKey)).toString().trimmed();
    if (!url.isEmpty())
        config.endpoint = QUrl(url, QUrl::StrictMode);
    const QString model = defaults.value(QLatin1StringView(modelKey)).toString().trimmed();
    if (!model.isEmpty())
        config.model = model;
    return config;
}

bool OnDeviceModelConfig::isUsable() const
{
    if (!endpoint.isValid() || endpoint.isRelative())
        return false;
    const QString scheme = endpoint.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return false;
    if (!endpoint.userInfo().isEmpty())
        return false;
    const QString host = endpoint.host().toLower();
    if (host == u"localhost"_s)
        return true;
    // A host that is not a literal IP address gives a null QHostAddress.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

static QUrl withPath(const QUrl &base, const QString &tail)
{
    QUrl url = base;
    QString path = url.path();
    // Slashes go before the "/v1" test; otherwise "/v1/" would miss it and become "/v1//v1".
    while (path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(u"/v1"_s))
        path += u"/v1"_s;
    url.setPath(path + tail);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl OnDeviceModelConfig::chatUrl() const
{
    return withPath(endpoint, u"/chat/completions"_s);
}

QUrl OnDeviceModelConfig::modelsUrl() const
{
    return withPath(endpoint, u"/models"_s);
}

// m_utf8 is built from m_message, so m_message must stay declared before it. what() points into
// m_utf8 and is valid as long as the exception object.
LanguageModelError::LanguageModelError(Kind kind, QString message)
    : m_kind(kind), m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

OnDeviceLanguageModel::OnDeviceLanguageModel(OnDeviceModelConfig config)
    : m_config(std::move(config)), m_network(std::make_shared<QNetworkAccessManager>())
{
    // A system proxy would carry meeting text off this machine.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

OnDeviceLanguageModel::~OnDeviceLanguageModel() = default;

static QNetworkRequest request(const QUrl &url, int timeoutMs)
{
    QNetworkRequest r(url);
    // A redirect comes back as its own 3xx status, which the callers treat as a failure, so the
    // body is not sent on to another address.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The timeout runs while no bytes move. With streaming off, the time the model spends writing
    // its answer counts as such silence.
    r.setTransferTimeout(timeoutMs);
    r.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    return r;
}

// llama.cpp says "exceed_context_size_error", OpenAI-style servers "context_length_exceeded";
// others only say it in words.
static bool isContextOverflow(const QJsonObject &error)
{
    // Going through QVariant keeps a numeric code as text (400 becomes "400"); toString() on the
    // JSON value would give an empty string.
    const QString code = error.value(u"code"_s).toVariant().toString().toLower();
    const QString type = error.value(u"type"_s).toString().toLower();
    const QString message = error.value(u"message"_s).toString().toLower();
    if (type == u"exceed_context_size_error"_s || code == u"context_length_exceeded"_s ||
        type == u"context_length_exceeded"_s)
        return true;
    // "maximum context length is 4096 tokens" matches, "input too long" does not, as it lacks
    // "context". A missed overflow is reported as `failed`, and then FoundationModelsBrain::tick()
    // does not retry with a reduced input.
    return message.contains(u"context"_s) &&
           (message.contains(u"exceed"_s) || message.contains(u"too long"_s) ||
            message.contains(u"maximum context"_s));
}

QCoro::Task<QString> OnDeviceLanguageModel::respond(QString instructions, QString prompt)
{
    if (!m_config.isUsable())
        throw LanguageModelError(LanguageModelError::Kind::unavailable,
                                 u"No on-device model is set up"_s);
    // Declared before the reply so that it is destroyed after it: the manager is the reply's
    // parent and would otherwise delete the reply first.
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    const QJsonObject body{
        {u"model"_s, m_config.model},
        {u"stream"_s, false},
        {u"messages"_s,
         QJsonArray{QJsonObject{{u"role"_s, u"system"_s}, {u"content"_s, instructions}},
                    QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, prompt}}}},
    };
    std::unique_ptr<QNetworkReply> reply(
        network->post(request(m_config.chatUrl(), m_config.requestTimeoutMs),
                      QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    // Without an HTTP response the attribute is empty and the status reads 0. A connection that
    // breaks after the headers keeps its status, and the cut-off JSON is then refused further
    // down.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    if (status == 0) {
        qCInfo(lcOnDeviceModel) << "mivra on-device model: not reachable:" << reply->errorString();
        throw LanguageModelError(LanguageModelError::Kind::unavailable, reply->errorString());
    }
    // A body that is not a JSON object becomes an empty object, so the lookups below find nothing
    // instead of failing here.
    const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    if (status < 200 || status >= 300) {
        const QJsonObject error = answer.value(u"error"_s).toObject();
        if (isContextOverflow(error))
            throw LanguageModelError(LanguageModelError::Kind::exceededContextWindowSize,
                                     error.value(u"message"_s).toString());
        const auto kind = status == 503 || status == 404 ? LanguageModelError::Kind::unavailable
                                                         : LanguageModelError::Kind::failed;
        throw LanguageModelError(kind, u"The model answered %1"_s.arg(status));
    }
    // A missing key, a wrong type or an empty "choices" array gives an undefined value at each
    // step, so the one isString() test covers them all. An empty string still counts as a reply.
    const QJsonValue content = answer.value(u"choices"_s)
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(u"message"_s)
                                   .toObject()
                                   .value(u"content"_s);
    if (!content.isString())
        throw LanguageModelError(LanguageModelError::Kind::failed,
                                 u"The model's answer has no message"_s);
    co_return content.toString();
}

QCoro::Task<bool> OnDeviceLanguageModel::isAvailable()
{
    if (!m_config.isUsable())
        co_return false;
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    // The probe has its own limit of 5 seconds instead of requestTimeoutMs. An unreachable server
    // leaves the status at 0, so the result is false and not an exception.
    std::unique_ptr<QNetworkReply> reply(network->get(request(m_config.modelsUrl(), 5000)));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return status >= 200 && status < 300;
}
