#pragma once

// What the automation needs of the overlay: show it for a source (again for the same source
// changes nothing; another source replaces it) and take it down (harmless when nothing shows).
// The toolbar's open-app, close and record buttons come back as signals the automation answers.

#include "Automation/OverlaySource.h"

#include <QObject>

class OverlayPresenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void show(const OverlaySource &source) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;

Q_SIGNALS:
    void openAppRequested();
    void closeRequested();
    void recordRequested();
};
