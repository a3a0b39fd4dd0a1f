#pragma once

// One running mivra per user: the first process listens on a local socket in a folder only this
// user may enter; a later one (started by the desktop for a "mivra" link, or by hand) hands its
// links over and exits, and the running one brings its window forward. Both ends check with the
// kernel that the other end is this user (the links may carry a sign-in token).

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace Desktop {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketName = defaultSocketName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // <socket folder>/mivra-<profile>.sock; the profile is the settings folder, so a private
    // profile has its own instance. Empty when there is no private folder for it.
    static QString defaultSocketName();
    // $XDG_RUNTIME_DIR when it is a real folder of ours with mode 0700, else
    // <temporary folder>/mivra-<uid>, created 0700 and checked (ours, not a link, 0700); empty
    // when neither can be had.
    static QString socketFolder();

    // True when another instance of this user took `links` (possibly none); this process should
    // then exit.
    bool handOver(const QStringList &links, int timeoutMs = 1500);
    // Starts listening as the one instance, taking over a socket nobody answers at. False (with
    // a warning) when the socket cannot be had: the program then runs without hand-over.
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
