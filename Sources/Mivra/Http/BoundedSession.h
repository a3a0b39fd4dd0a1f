#pragma once

// The client's session, with the service and with other hosts: Qt's, except that a request
// without a body is read on this thread from a socket of its own (SocketReply), so a read bound
// set as it is sent holds from the first byte. Requests with a body, which Qt's network thread
// reads only after this thread handed the body over, stay Qt's.

#include <QNetworkAccessManager>

class BoundedSession : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;
};
