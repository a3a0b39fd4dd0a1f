#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one motion switch of every view: `Motion.reduced` is on while the desktop asks for reduced
// motion (animations switched off). Views skip their entrance and idle animations while it is on.
// The program sets it from the desktop's setting; each QML engine's instance follows.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)

public:
    explicit Motion(QObject *parent = nullptr);
    ~Motion() override;

    static bool reduced();
    // Main thread only.
    static void setReduced(bool on);

signals:
    void reducedChanged();
};
