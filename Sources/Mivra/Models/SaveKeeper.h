#pragma once

// Saves whose view went away before they were on the service (the action item editor's). The
// program keeps one keeper for its whole life; a closing view hands over each save still running
// or failed. A running save goes on (the client ends every request within its own time limit);
// one that succeeds is let go, one that fails is kept, with what the user did, until the same
// account shows the same kind of thing in the same workspace again: that view takes it back and
// offers Retry and Discard.

#include "Models/PendingSave.h"
#include "Models/SaveKeeperBase.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

class SaveKeeper : public SaveKeeperBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window hands each page that saves the program's one.")
public:
    explicit SaveKeeper(QObject *parent = nullptr);

    // Takes the save over (it becomes the keeper's child) when it still runs or has failed; false
    // when it has nothing left to save, and the caller lets it go.
    bool keep(PendingSave *save, const Key &key);
    // The saves of this key that ended unsaved, oldest first; they are the caller's now (without
    // a parent). Saves still running stay until they end (`unsavedKept` tells).
    QList<PendingSave *> reclaim(const Key &key);
    // A kept save's request still runs (quitting waits for it a little).
    bool savesUnderWay() const;

Q_SIGNALS:
    // A save of this key ended unsaved while no view had it: a view showing it may reclaim it.
    void unsavedKept(const QString &userId, const QString &teamId, const QString &kind);

private:
    void ended(PendingSave *save);
};
