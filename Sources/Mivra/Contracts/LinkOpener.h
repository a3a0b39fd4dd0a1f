#pragma once

// Hands an address to the user's browser as the program does it (`App.linkOpener`; tests record
// what was opened). The caller checks the address first: only http and https leave the
// application (`Kit::isWebLink`).

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class LinkOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's link opener is App.linkOpener.")
public:
    using Open = std::function<bool(const QUrl &)>;
    explicit LinkOpener(Open open, QObject *parent = nullptr)
        : QObject(parent), m_open(std::move(open))
    {
    }

    // False when nothing took the address.
    Q_INVOKABLE bool open(const QUrl &url) const { return m_open && m_open(url); }

private:
    Open m_open;
};
