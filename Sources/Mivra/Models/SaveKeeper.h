#pragma once

// Saves whose view went away before they were on the service (the action item editor's, and the
// queued writes of one thing: names, item statuses, summary styles). The program keeps one keeper
// for its whole life; a closing view hands over each save still running or failed. A running save
// goes on (the client ends every request within its own time limit); one that succeeds is let go,
// one that fails is kept, with what the user did, until the same account shows the same kind of
// thing in the same workspace again: that view takes it back and offers Retry and Discard.
//
// A write loop also tells the keeper while it runs, its view open or not: quitting waits for it,
// and a view of the same thing shown meanwhile joins it instead of starting a second loop.

#include "Models/PendingSave.h"
#include "Models/SaveKeeperBase.h"

#include <QList>
#include <QPointer>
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
    // a parent). A key without a subject takes those of every subject of its kind. Saves still
    // running stay until they end (`unsavedKept` tells).
    QList<PendingSave *> reclaim(const Key &key);
    // A save runs under `key`, held by its view or by this keeper, until its `saveEnded` finds it
    // no longer saving. It stays its holder's.
    void track(PendingSave *save, const Key &key);
    // The save running under exactly this key, if any (the newest).
    PendingSave *running(const Key &key) const;
    // A save's request still runs, kept or tracked (quitting waits for it a little).
    bool savesUnderWay() const;

Q_SIGNALS:
    // A save of this key ended unsaved while no view had it: a view showing it may reclaim it.
    void unsavedKept(const QString &userId, const QString &teamId, const QString &kind,
                     const QString &subject);

private:
    void ended(PendingSave *save);

    struct Tracked {
        QPointer<PendingSave> save;
        Key key;
    };
    QList<Tracked> m_tracked;
};
