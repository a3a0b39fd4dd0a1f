#pragma once

// Notes documents whose view went away before what was typed reached the service. The program
// keeps one keeper for its whole life; a closing page hands its notes document over, and the
// keeper saves what is left (retrying as the document does after a failure) for a bounded time,
// then lets the document go. A document whose edits still could not be saved by then is kept: the
// next time the same notes (account, workspace, meeting, scope) load, they take its unsaved lines
// over, merged onto the service's state, and save them.

#include "Models/SaveKeeperBase.h"

#include <QString>
#include <optional>

class PrepNotesModel;

class NotesSaveKeeper : public SaveKeeperBase {
    Q_OBJECT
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

    // Documents still saving or kept with unsaved lines: `count()`.
    // Kept documents whose time ran out with lines still unsaved.
    int keptUnsavedCount() const;

protected:
    void timeUp(QObject *held) override;

private:
    static Key keyOf(const PrepNotesModel &notes, const QString &reviewId);
    PrepNotesModel *notesAt(qsizetype index) const;
    void passEnded(PrepNotesModel *notes);
    void release(PrepNotesModel *notes);
};
