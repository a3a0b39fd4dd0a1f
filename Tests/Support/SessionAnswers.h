#pragma once

// The answers a client's session has received, by path, in order: a test that checks what a late
// answer did (or did not do) waits for that answer itself, not for a time it should have come
// within. The code awaiting a request resumes through a queued call after the answer arrives, so
// run the events once more (`QCoreApplication::processEvents()`) before checking what it did.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QStringList>

namespace TestSupport {

class SessionAnswers : public QObject {
public:
    explicit SessionAnswers(QNetworkAccessManager *session)
    {
        connect(session, &QNetworkAccessManager::finished, this,
                [this](QNetworkReply *reply) { paths.append(reply->url().path()); });
    }

    // Answers to `path` ("/team/tm_lumen/contacts/search").
    int count(const QString &path) const { return int(paths.count(path)); }

    QStringList paths;
};

} // namespace TestSupport
