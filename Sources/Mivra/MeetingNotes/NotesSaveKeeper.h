#pragma once

// Notes documents whose view went away before what was typed reached the service. The program
// keeps one keeper for its whole life; a closing page hands its notes document over, and the
// keeper saves what is left (retrying as the document does after a failure) for a bounded time,
// then lets the document go. A document whose edits still could not be saved by then is kept: the
// next time the same notes (account, workspace, meeting, scope) load, they take its unsaved lines
// over, merged onto the service's state, and save them.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

class PrepNotesModel;
class QTimer;

class NotesSaveKeeper : public QObject {
    Q_OBJECT
public:
    // Longer than one request may take, so a pass that started before the limit can end.
    static constexpr std::chrono::milliseconds defaultLimit{65000};

    explicit NotesSaveKeeper(QObject *parent = nullptr);
    ~NotesSaveKeeper() override;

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

    // Documents still saving or kept with unsaved lines.
    int count() const { return int(m_entries.size()); }
    // Kept documents whose time ran out with lines still unsaved.
    int keptUnsavedCount() const;

Q_SIGNALS:
    void countChanged();

private:
    struct Entry {
        QPointer<PrepNotesModel> notes;
        QString userId;
        QString teamId;
        QString reviewId;
        QString scope;
        QTimer *limit = nullptr;
        bool expired = false;
    };
    static QString userOf(const PrepNotesModel &notes);
    void passEnded(PrepNotesModel *notes);
    void expire(PrepNotesModel *notes);
    void release(PrepNotesModel *notes);
    Entry *find(PrepNotesModel *notes);

    std::chrono::milliseconds m_limit = defaultLimit;
    QList<Entry> m_entries;
};
