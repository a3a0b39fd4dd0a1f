#pragma once

// One running mivra per user: the first process listens on a local socket in the user's runtime
// folder; a later one (started by the desktop for a "mivra" link, or by hand) hands its links over
// and exits, and the running one brings its window forward.

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace Desktop {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketName = defaultSocketName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/mivra-<profile>.sock (owner-only folder), else a per-user name; the
    // profile is the settings folder, so a private profile has its own instance.
    static QString defaultSocketName();

    // True when another instance took `links` (possibly none); this process should then exit.
    bool handOver(const QStringList &links, int timeoutMs = 1500);
    // Starts listening as the one instance. False when the socket cannot be taken.
    bool listen();

Q_SIGNALS:
    // Another process asked us to come forward, with the links it was given (maybe none).
    void linksReceived(const QStringList &links);

private:
    void accept();
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace Desktop
