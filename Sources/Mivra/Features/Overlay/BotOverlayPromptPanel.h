#pragma once

// The card that offers the live overlay of a notetaker meeting, over the automation's offer: what
// the notetaker is doing, the meeting's title, "Show live overlay" and close. It decides nothing:
// its buttons answer the offer, and the offer says when a card shows (each new offer places the
// card at the top right again). Main thread only.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class BotPromptOffer;

class BotOverlayPromptPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program makes the card over the automation's offer.")
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Raised by every new offer.
    Q_PROPERTY(int showId READ showId NOTIFY changed)
public:
    explicit BotOverlayPromptPanel(BotPromptOffer *offer, QObject *parent = nullptr);

    bool isShown() const;
    QString statusLine() const;
    QString title() const;
    int showId() const;

    // "mivra is joining this meeting", "mivra is waiting to join", else "… recording …".
    static QString statusLineFor(const QString &rawStatus);

    Q_INVOKABLE void accept();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    QPointer<BotPromptOffer> m_offer;
};
