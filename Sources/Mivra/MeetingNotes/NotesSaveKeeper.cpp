#include "MeetingNotes/NotesSaveKeeper.h"

#include "Auth/AuthManager.h"
#include "MeetingNotes/PrepNotesModel.h"

#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcPrepNotes)

NotesSaveKeeper::NotesSaveKeeper(QObject *parent) : QObject(parent) {}

NotesSaveKeeper::~NotesSaveKeeper()
{
    // The documents go with the keeper (its children) without reporting back to it.
    for (const Entry &entry : std::as_const(m_entries))
        if (entry.notes)
            entry.notes->disconnect(this);
}

QString NotesSaveKeeper::userOf(const PrepNotesModel &notes)
{
    return notes.loadedUserId();
}

NotesSaveKeeper::Entry *NotesSaveKeeper::find(PrepNotesModel *notes)
{
    for (Entry &entry : m_entries)
        if (entry.notes == notes)
            return &entry;
    return nullptr;
}

int NotesSaveKeeper::keptUnsavedCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) {
        return entry.expired && entry.notes && entry.notes->isDirty();
    }));
}

void NotesSaveKeeper::keep(PrepNotesModel *notes)
{
    if (!notes || find(notes))
        return;
    notes->stopLiveUpdates();
    const std::optional<QString> reviewId = notes->loadedReviewId();
    // A document that never loaded holds nothing of the user's; one with nothing unsaved and no
    // pass under way has nothing left to do. Its owner releases it.
    if (!reviewId || !notes->loaded() || notes->loadFailed())
        return;
    if (!notes->isDirty() && !notes->isFlushing())
        return;

    notes->setParent(this);
    Entry entry{notes,     userOf(*notes),     notes->teamId(),
                *reviewId, notes->scopeName(), new QTimer(this)};
    entry.limit->setSingleShot(true);
    connect(entry.limit, &QTimer::timeout, this, [this, notes] { expire(notes); });
    entry.limit->start(m_limit);
    connect(notes, &PrepNotesModel::flushFinished, this, [this, notes] { passEnded(notes); });
    connect(notes, &QObject::destroyed, this, [this, notes] {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).notes.isNull() || m_entries.at(i).notes == notes) {
                delete m_entries.at(i).limit;
                m_entries.removeAt(i);
                Q_EMIT countChanged();
                return;
            }
        }
    });
    m_entries.push_back(entry);
    Q_EMIT countChanged();
    // Saves now instead of after the debounce; a pass under way ends first.
    notes->stopSaving();
    notes->flush(*reviewId);
}

void NotesSaveKeeper::passEnded(PrepNotesModel *notes)
{
    Entry *entry = find(notes);
    if (!entry || notes->isFlushing())
        return;
    if (!notes->isDirty()) {
        release(notes);
        return;
    }
    // Out of time, or the account or workspace is no longer the one the notes were loaded for (a
    // pass could not even start): what is left waits for the same notes to open again.
    if (entry->expired || !notes->canSave(entry->reviewId)) {
        notes->stopSaving();
        return;
    }
    // A failed pass has scheduled its own retry; one that ended with lines still unsaved (typed
    // while it ran) goes again.
    if (!notes->isRetryPending())
        notes->flush(entry->reviewId);
}

void NotesSaveKeeper::expire(PrepNotesModel *notes)
{
    Entry *entry = find(notes);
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
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).notes != notes)
            continue;
        delete m_entries.at(i).limit;
        m_entries.removeAt(i);
        Q_EMIT countChanged();
        break;
    }
    if (notes) {
        notes->disconnect(this);
        notes->stopSaving();
        notes->deleteLater();
    }
}

std::optional<NotesSaveKeeper::Unsaved> NotesSaveKeeper::reclaim(const PrepNotesModel &notes)
{
    const std::optional<QString> reviewId = notes.loadedReviewId();
    if (!reviewId)
        return std::nullopt;
    for (const Entry &entry : std::as_const(m_entries)) {
        PrepNotesModel *kept = entry.notes;
        if (!kept || kept == &notes || entry.reviewId != *reviewId ||
            entry.teamId != notes.teamId() || entry.scope != notes.scopeName() ||
            entry.userId != userOf(notes))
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
