#pragma once

// Something the user did that a request saves, and that may outlive the view it was made in: an
// editor whose save runs, or whose save failed and waits for a retry. A view that closes hands it
// to the program's `SaveKeeper` instead of letting it go.

#include <QObject>

class PendingSave : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A save request runs.
    virtual bool isSaving() const = 0;
    // The last save ended without saving: what the user did is not on the service yet.
    virtual bool saveFailed() const = 0;
    // What the user would recognise it by ("Send the contract").
    virtual QString saveTitle() const = 0;
    // Why the last save failed, as shown to the user.
    virtual QString saveError() const = 0;
    // Sends it again (nothing while a save runs).
    virtual void retrySave() = 0;

Q_SIGNALS:
    // A save request ended, saved or not.
    void saveEnded();
};
