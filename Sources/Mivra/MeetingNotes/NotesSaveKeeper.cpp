#include "MeetingNotes/NotesSaveKeeper.h"

#include "Auth/AuthManager.h"
#include "MeetingNotes/PrepNotesModel.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcPrepNotes)

NotesSaveKeeper::NotesSaveKeeper(QObject *parent) : SaveKeeperBase(parent)
{
    connect(this, &SaveKeeperBase::countChanged, this, &NotesSaveKeeper::unsavedChanged);
}

SaveKeeperBase::Key NotesSaveKeeper::keyOf(const PrepNotesModel &notes, const QString &reviewId)
{
    return {notes.loadedUserId(), notes.teamId(), u"notes:"_s + notes.scopeName(), reviewId};
}

PrepNotesModel *NotesSaveKeeper::notesAt(qsizetype index) const
{
    return static_cast<PrepNotesModel *>(entryAt(index).held.data());
}

int NotesSaveKeeper::keptUnsavedCount() const
{
    int kept = 0;
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (const PrepNotesModel *notes = notesAt(i);
            (entryAt(i).expired && notes && notes->isDirty()) ||
            dynamic_cast<const StoredEntry *>(&entryAt(i)))
            ++kept;
    return kept;
}

void NotesSaveKeeper::watch(PrepNotesModel *notes)
{
    m_watched.removeAll(QPointer<PrepNotesModel>());
    if (notes && !m_watched.contains(notes)) {
        m_watched.append(notes);
        connect(notes, &PrepNotesModel::flushFinished, this, &NotesSaveKeeper::unsavedChanged);
        connect(notes, &PrepNotesModel::textChanged, this, &NotesSaveKeeper::linesEdited);
    }
}

void NotesSaveKeeper::saveAllForQuit()
{
    QList<QPointer<PrepNotesModel>> documents;
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (PrepNotesModel *notes = notesAt(i))
            documents.append(notes);
    for (const QPointer<PrepNotesModel> &notes : std::as_const(m_watched))
        if (notes && !documents.contains(notes))
            documents.append(notes);
    for (const QPointer<PrepNotesModel> &notes : std::as_const(documents)) {
        const std::optional<QString> reviewId = notes->loadedReviewId();
        if (!reviewId || !notes->loaded() || notes->loadFailed())
            continue;
        if (!notes->isDirty() && !notes->isFlushing())
            continue;
        // The debounce and a retry's pause are longer than the program has left.
        notes->stopSaving();
        ++m_quitSaves;
        saveForQuit(notes, *reviewId);
    }
}

QCoro::Task<void> NotesSaveKeeper::saveForQuit(QPointer<PrepNotesModel> notes, QString reviewId)
{
    QPointer<NotesSaveKeeper> self(this);
    if (notes)
        co_await notes->flush(reviewId);
    if (!self)
        co_return;
    --m_quitSaves;
    Q_EMIT quitSaveEnded();
}

QList<NotesSaveKeeper::Stored> NotesSaveKeeper::unsavedLines() const
{
    QList<Stored> lines;
    QList<const PrepNotesModel *> seen;
    // A watched model has no key yet (null): it is the one its notes would be saved under.
    const auto add = [&](const PrepNotesModel *notes, const Key *key) {
        if (!notes || seen.contains(notes))
            return;
        seen.append(notes);
        const std::optional<QString> reviewId = notes->loadedReviewId();
        if (!reviewId || !notes->loaded() || notes->loadFailed() || !notes->isDirty())
            return;
        lines.append({key ? *key : keyOf(*notes, *reviewId), notes->serverText(), notes->text()});
    };
    for (qsizetype i = 0; i < entryCount(); ++i) {
        if (const auto *stored = dynamic_cast<const StoredEntry *>(&entryAt(i)))
            lines.append({stored->key, stored->base, stored->text});
        else
            add(notesAt(i), &entryAt(i).key);
    }
    for (const QPointer<PrepNotesModel> &notes : m_watched)
        add(notes.data(), nullptr);
    return lines;
}

void NotesSaveKeeper::restore(const Stored &stored)
{
    auto entry = std::make_unique<StoredEntry>();
    entry->key = stored.key;
    entry->base = stored.base;
    entry->text = stored.text;
    add(std::move(entry), nullptr, false);
}

QList<SaveKeeperBase::Key> NotesSaveKeeper::restoredKeys() const
{
    QList<Key> keys;
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (dynamic_cast<const StoredEntry *>(&entryAt(i)))
            keys.append(entryAt(i).key);
    return keys;
}

void NotesSaveKeeper::keep(PrepNotesModel *notes)
{
    if (!notes || indexOf(notes) >= 0)
        return;
    notes->stopLiveUpdates();
    const std::optional<QString> reviewId = notes->loadedReviewId();
    // A document that never loaded holds nothing of the user's; one with nothing unsaved and no
    // pass under way has nothing left to do. Its owner releases it.
    if (!reviewId || !notes->loaded() || notes->loadFailed())
        return;
    if (!notes->isDirty() && !notes->isFlushing())
        return;

    auto entry = std::make_unique<Entry>();
    entry->key = keyOf(*notes, *reviewId);
    add(std::move(entry), notes, true);
    connect(notes, &PrepNotesModel::flushFinished, this, [this, notes] {
        passEnded(notes);
        if (!m_watched.contains(notes))
            Q_EMIT unsavedChanged();
    });
    // Saves now instead of after the debounce; a pass under way ends first.
    notes->stopSaving();
    notes->flush(*reviewId);
}

void NotesSaveKeeper::passEnded(PrepNotesModel *notes)
{
    Entry *entry = entryOf(notes);
    if (!entry || notes->isFlushing())
        return;
    if (!notes->isDirty()) {
        release(notes);
        return;
    }
    // Out of time, or the account or workspace is no longer the one the notes were loaded for (a
    // pass could not even start): what is left waits for the same notes to open again.
    if (entry->expired || !notes->canSave(entry->key.subject)) {
        notes->stopSaving();
        return;
    }
    // A failed pass has scheduled its own retry; one that ended with lines still unsaved (typed
    // while it ran) goes again.
    if (!notes->isRetryPending())
        notes->flush(entry->key.subject);
}

void NotesSaveKeeper::timeUp(QObject *held)
{
    auto *notes = static_cast<PrepNotesModel *>(held);
    Entry *entry = entryOf(notes);
    if (!entry)
        return;
    entry->expired = true;
    if (notes->isFlushing())
        return; // the pass ends on its own and the result decides
    notes->stopSaving();
    if (!notes->isDirty()) {
        release(notes);
        return;
    }
    qCWarning(lcPrepNotes).noquote()
        << u"[prep-notes] unsaved notes kept until the meeting's notes open again"_s;
}

void NotesSaveKeeper::release(PrepNotesModel *notes)
{
    if (const qsizetype index = indexOf(notes); index >= 0)
        removeAt(index);
    if (notes)
        notes->stopSaving();
}

std::optional<NotesSaveKeeper::Unsaved> NotesSaveKeeper::reclaim(const PrepNotesModel &notes)
{
    const std::optional<QString> reviewId = notes.loadedReviewId();
    if (!reviewId)
        return std::nullopt;
    const Key key = keyOf(notes, *reviewId);
    for (qsizetype i = 0; i < entryCount(); ++i) {
        if (!(entryAt(i).key == key))
            continue;
        if (const auto *stored = dynamic_cast<const StoredEntry *>(&entryAt(i))) {
            // Lines an earlier run of the program could not send.
            Unsaved unsaved{stored->base, stored->text};
            removeAt(i);
            return unsaved;
        }
        PrepNotesModel *kept = notesAt(i);
        if (!kept || kept == &notes)
            continue;
        // A pass under way finishes on its own; the notes that just loaded see its lines
        // through the service.
        if (kept->isFlushing())
            return std::nullopt;
        std::optional<Unsaved> unsaved;
        if (kept->isDirty())
            unsaved = Unsaved{kept->serverText(), kept->text()};
        release(kept);
        return unsaved;
    }
    return std::nullopt;
}
