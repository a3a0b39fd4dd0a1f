/*
 * Keeps transcript edits alive after their view has closed. An entry is either held, with a
 * document still sending, or kept, with its own list of edits and no document. keep() creates both
 * kinds; savesChanged then drives step(), and settle() turns a held entry into a kept one or
 * removes it once nothing is left. reclaim() and resend() take kept entries out again, matching
 * them by account, team and meeting. Documents of open views are only watched, so that
 * unsavedEdits() and savesUnderWay() cover them as well.
 */
#include "Transcript/TranscriptSaveKeeper.h"

#include "Transcript/TranscriptDocument.h"

using namespace Qt::StringLiterals;

TranscriptSaveKeeper::TranscriptSaveKeeper(QObject *parent) : SaveKeeperBase(parent)
{
    // Relays changes to the entries themselves; settle() emits countChanged by hand when an entry
    // stays but its edits have moved into it.
    connect(this, &SaveKeeperBase::countChanged, this, &TranscriptSaveKeeper::unsavedChanged);
}

int TranscriptSaveKeeper::keptCount() const
{
    int kept = 0;
    // The bool adds 0 or 1, so this is one per entry that has no document.
    for (qsizetype i = 0; i < entryCount(); ++i)
        kept += entryAt(i).held.isNull();
    return kept;
}

void TranscriptSaveKeeper::watch(TranscriptDocument *document)
{
    // Deleted documents leave null pointers behind, cleared here on each call. The contains test
    // below keeps a document from being connected twice and announcing each change twice.
    m_watched.removeAll(QPointer<TranscriptDocument>());
    if (document && !m_watched.contains(document)) {
        m_watched.append(document);
        connect(document, &TranscriptDocument::savesChanged, this,
                &TranscriptSaveKeeper::unsavedChanged);
    }
}

bool TranscriptSaveKeeper::savesUnderWay() const
{
    // The cast holds because this class passes nothing but transcript documents to add() as the
    // held object.
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (auto *document = static_cast<TranscriptDocument *>(entryAt(i).held.data());
            document && document->savesUnderWay())
            return true;
    for (const QPointer<TranscriptDocument> &document : m_watched)
        if (document && document->savesUnderWay())
            return true;
    return false;
}

QList<TranscriptSaveKeeper::Stored> TranscriptSaveKeeper::unsavedEdits() const
{
    QList<Stored> stored;
    QList<const TranscriptDocument *> seen;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const Kept &entry = keptAt(i);
        if (auto *document = static_cast<const TranscriptDocument *>(entry.held.data())) {
            // A document can be both held and watched, if its view was open before it was kept.
            // Noting it here, even with nothing unsaved, keeps the second loop from listing it
            // again.
            seen.append(document);
            if (document->unsavedEditCount() > 0)
                stored.append({entry.key, document->unsavedEdits(), document->editErrorText()});
        } else if (!entry.edits.isEmpty()) {
            stored.append({entry.key, entry.edits, entry.errorText});
        }
    }
    for (const QPointer<TranscriptDocument> &document : m_watched) {
        if (!document || seen.contains(document.data()) || document->unsavedEditCount() == 0 ||
            document->teamId().isEmpty() || document->reviewUriId().isEmpty())
            continue;
        // The key has to be built just as in keep() and reclaim(), or edits stored under it would
        // not be found again when the meeting is shown.
        stored.append(
            {{currentUser(), document->teamId(), u"transcript"_s, document->reviewUriId()},
             document->unsavedEdits(),
             document->editErrorText()});
    }
    return stored;
}

void TranscriptSaveKeeper::restore(const Stored &stored)
{
    if (stored.edits.isEmpty())
        return;
    // Rebuilds the state settle() leaves, edits without a document, so reclaim() and resend()
    // treat restored edits like any others.
    auto entry = std::make_unique<Kept>();
    entry->key = stored.key;
    entry->edits = stored.edits;
    entry->errorText = stored.errorText;
    add(std::move(entry), nullptr, false);
}

QList<SaveKeeperBase::Key> TranscriptSaveKeeper::keptKeys() const
{
    QList<Key> keys;
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (!entryAt(i).held && !keys.contains(entryAt(i).key))
            keys.append(entryAt(i).key);
    return keys;
}

bool TranscriptSaveKeeper::resend(const Key &key, APIClient *api)
{
    // Edits of another account stay kept: sending them now would put them under the wrong user.
    if (!api || key.userId != currentUser())
        return false;
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (entryAt(i).key == key && entryAt(i).held)
            return false; // a document sends this meeting's edits already
    // Gathers the edits in entry order. After a removal the next entry sits at the same index, so
    // `i` advances only past entries that stay.
    QList<QList<SegmentOp>> edits;
    for (qsizetype i = 0; i < entryCount();) {
        if (entryAt(i).key == key && !entryAt(i).held) {
            edits += keptAt(i).edits;
            removeAt(i);
        } else {
            ++i;
        }
    }
    if (edits.isEmpty())
        return false;
    // keep() reads the team, the meeting and the unsaved edits off the document, so all of them
    // are set before it is called. The old entries are already gone by then; keep() makes the one
    // that replaces them.
    auto *document = new TranscriptDocument(this);
    document->setApi(api);
    document->setTeamId(key.teamId);
    document->resumeSaves(key.subject, edits);
    keep(document);
    // Nothing went out (no request could start): the edits stay kept.
    if (indexOf(document) < 0)
        delete document;
    return true;
}

void TranscriptSaveKeeper::keep(TranscriptDocument *document)
{
    if (!document || indexOf(document) >= 0 || document->unsavedEditCount() == 0 ||
        document->teamId().isEmpty() || document->reviewUriId().isEmpty())
        return;
    auto entry = std::make_unique<Kept>();
    entry->key = {currentUser(), document->teamId(), u"transcript"_s, document->reviewUriId()};
    if (!document->savesUnderWay()) {
        // Refused before the view closed: they wait for the user's Retry or Discard, as they did
        // on the page.
        entry->edits = document->unsavedEdits();
        entry->errorText = document->editErrorText();
        add(std::move(entry), nullptr, false);
        return;
    }
    // The entry goes in before the connection is made, because step() finds the document through
    // its entry and does nothing without one.
    add(std::move(entry), document, true);
    document->keepSavingOnly();
    connect(document, &TranscriptDocument::savesChanged, this, [this, document] {
        step(document);
        Q_EMIT unsavedChanged();
    });
}

void TranscriptSaveKeeper::step(TranscriptDocument *document)
{
    const qsizetype index = indexOf(document);
    if (index < 0)
        return;
    // Everything was saved: settle() finds no edits left and removes the entry.
    if (document->unsavedEditCount() == 0) {
        settle(index);
        return;
    }
    // Another account signed in: its token must not carry these edits.
    if (currentUser() != entryAt(index).key.userId)
        document->holdSaves();
    // A save is on its way (or the next one is about to go): its answer comes back here.
    if (document->savesUnderWay())
        return;
    // Refused, held, or given up: what is left waits for the meeting to show again.
    settle(index);
}

void TranscriptSaveKeeper::timeUp(QObject *held)
{
    auto *document = static_cast<TranscriptDocument *>(held);
    const qsizetype index = indexOf(document);
    if (index < 0)
        return;
    // Holding comes first so that the test below sees what remains after it. If a request is still
    // out, its savesChanged reaches step(), which settles the entry then.
    document->holdSaves();
    // A save on its way ends on its own, and its answer decides what is kept.
    if (!document->savesUnderWay())
        settle(index);
}

void TranscriptSaveKeeper::settle(qsizetype index)
{
    Kept &entry = keptAt(index);
    if (auto *document = static_cast<TranscriptDocument *>(entry.held.data())) {
        // Copied while the document is still at hand, since letGo() below parts with it. The error
        // text is dropped when no edits are left for it to explain.
        entry.edits = document->unsavedEdits();
        entry.errorText = entry.edits.isEmpty() ? QString() : document->editErrorText();
        // Cuts every connection from the document to the keeper, including the one watch() made,
        // so nothing holdSaves() signals can re-enter step() and settle this entry a second time.
        document->disconnect(this);
        document->holdSaves();
    }
    letGo(entry);
    // Copied because `entry` must not be used after removeAt(), while the signal still needs both.
    // `settled` goes out last so that a listener calling reclaim() meets the finished state.
    const QString team = entry.key.teamId, review = entry.key.subject;
    if (entry.edits.isEmpty())
        removeAt(index);
    else
        Q_EMIT countChanged();
    Q_EMIT settled(team, review);
}

std::optional<TranscriptSaveKeeper::Unsaved>
TranscriptSaveKeeper::reclaim(const TranscriptDocument &document)
{
    const Key key{currentUser(), document.teamId(), u"transcript"_s, document.reviewUriId()};
    // An earlier view's saves still running come first: the rest waits for them (`settled`).
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (entryAt(i).key == key && entryAt(i).held)
            return std::nullopt;
    Unsaved unsaved;
    bool found = false;
    for (qsizetype i = 0; i < entryCount();) {
        if (!(entryAt(i).key == key)) {
            ++i;
            continue;
        }
        // Several entries of one meeting are joined in entry order, and the last non-empty error
        // wins: two edits with error A followed by one edit without an error give three edits with
        // A.
        unsaved.edits += keptAt(i).edits;
        if (!keptAt(i).errorText.isEmpty())
            unsaved.errorText = keptAt(i).errorText;
        removeAt(i);
        found = true;
    }
    if (!found)
        return std::nullopt;
    return unsaved;
}
