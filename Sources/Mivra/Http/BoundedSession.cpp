#include "BoundedSession.h"

#include "Http/SocketReply.h"

QNetworkReply *BoundedSession::createRequest(Operation operation, const QNetworkRequest &request,
                                             QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (outgoingData || !web)
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    QByteArray method;
    switch (operation) {
    case GetOperation:
        method = "GET";
        break;
    case HeadOperation:
        method = "HEAD";
        break;
    case DeleteOperation:
        method = "DELETE";
        break;
    case CustomOperation:
        method = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        break;
    default:
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
    // The session's transfer timeout applies where the request sets none, as in Qt's own.
    QNetworkRequest timed(request);
    if (timed.transferTimeout() == 0)
        timed.setTransferTimeout(transferTimeout());
    // Read as soon as the event loop runs: a bound set on the reply before then holds throughout.
    return new SocketReply(timed, method, this);
}
