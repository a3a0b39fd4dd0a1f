#pragma once

// Notes documents whose view went away before what was typed reached the service. The program
// keeps one keeper for its whole life; a closing page hands its notes document over, and the
// keeper saves what is left (retrying as the document does after a failure) for a bounded time,
// then lets the document go. A document whose edits still could not be saved by then is kept: the
// next time the same notes (account, workspace, meeting, scope) load, they take its unsaved lines
// over, merged onto the service's state, and save them.

#include "Models/SaveKeeperBase.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PrepNotesModel;

class NotesSaveKeeper : public SaveKeeperBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window hands each page with notes the program's one.")
public:
    explicit NotesSaveKeeper(QObject *parent = nullptr);

    void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Takes the document over (it becomes the keeper's child): live updates stop and what is left
    // unsaved is saved now. A document with nothing unsaved is released at once.
    void keep(PrepNotesModel *notes);

    // Lines a kept document could not save, for the same notes that just loaded in `notes`: its
    // last known service state (`base`) and its text. The kept document is released; one whose
    // save pass is still running is left to finish instead.
    struct Unsaved {
        QString base;
        QString text;
    };
    std::optional<Unsaved> reclaim(const PrepNotesModel &notes);

    // A document of an open view: at quit it saves what it holds with the kept ones. Documents
    // that name this keeper (`PrepNotesModel::setKeeper`) are watched; they stay their owner's.
    void watch(PrepNotesModel *notes);

    // Quitting: every document, open or kept, sends what it has not saved now (retries waiting
    // are cancelled). `quitSavesRunning` tells how many of those passes still run.
    void saveAllForQuit();
    int quitSavesRunning() const { return m_quitSaves; }

    // Unsaved lines as they outlive the program: whose notes, their last known service state and
    // the text. `unsavedLines()` lists every document's (open, kept or restored); `restore` puts
    // one back as kept, to be merged into the next load of the same notes.
    struct Stored {
        Key key;
        QString base;
        QString text;
    };
    QList<Stored> unsavedLines() const;
    void restore(const Stored &stored);
    // The restored notes not yet taken by a load.
    QList<Key> restoredKeys() const;

    // Documents still saving or kept with unsaved lines: `count()`.
    // Kept documents whose time ran out with lines still unsaved.
    int keptUnsavedCount() const;

protected:
    void timeUp(QObject *held) override;

Q_SIGNALS:
    // A pass started by `saveAllForQuit` ended.
    void quitSaveEnded();
    // What `unsavedLines()` lists may have changed: a save pass of a document ended (saved or
    // failed), or an entry came or went.
    void unsavedChanged();
    // A watched document's text changed (typed, or merged from the service): its unsaved lines
    // may differ, though no save began or ended.
    void linesEdited();

private:
    // Lines restored from an earlier run (no document holds them).
    struct StoredEntry : Entry {
        QString base;
        QString text;
    };
    static Key keyOf(const PrepNotesModel &notes, const QString &reviewId);
    PrepNotesModel *notesAt(qsizetype index) const;
    void passEnded(PrepNotesModel *notes);
    void release(PrepNotesModel *notes);
    QCoro::Task<void> saveForQuit(QPointer<PrepNotesModel> notes, QString reviewId);

    QList<QPointer<PrepNotesModel>> m_watched;
    int m_quitSaves = 0;
};
