#include "Transcript/TranscriptSaveKeeper.h"

#include "Transcript/TranscriptDocument.h"

#include <QTimer>
#include <algorithm>

TranscriptSaveKeeper::TranscriptSaveKeeper(QObject *parent) : QObject(parent) {}

TranscriptSaveKeeper::~TranscriptSaveKeeper()
{
    // The documents still sending go with the keeper (its children) without reporting back.
    for (const Entry &entry : std::as_const(m_entries))
        if (entry.document)
            entry.document->disconnect(this);
}

qsizetype TranscriptSaveKeeper::indexOf(const TranscriptDocument *document) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).document == document)
            return i;
    return -1;
}

int TranscriptSaveKeeper::keptCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Entry &entry) { return entry.document.isNull(); }));
}

void TranscriptSaveKeeper::keep(TranscriptDocument *document)
{
    if (!document || indexOf(document) >= 0 || document->unsavedEditCount() == 0 ||
        document->teamId().isEmpty() || document->reviewUriId().isEmpty())
        return;
    Entry entry;
    entry.userId = currentUser();
    entry.teamId = document->teamId();
    entry.reviewUriId = document->reviewUriId();
    if (!document->savesUnderWay()) {
        // Refused before the view closed: they wait for the user's Retry or Discard, as they did
        // on the page.
        entry.edits = document->unsavedEdits();
        entry.errorText = document->editErrorText();
        m_entries.push_back(entry);
        Q_EMIT countChanged();
        return;
    }
    document->setParent(this);
    document->keepSavingOnly();
    entry.document = document;
    entry.limit = new QTimer(this);
    entry.limit->setSingleShot(true);
    connect(entry.limit, &QTimer::timeout, this, [this, document] { expire(document); });
    connect(document, &TranscriptDocument::savesChanged, this,
            [this, document] { step(document); });
    connect(document, &QObject::destroyed, this, [this] {
        // Gone without being let go (nothing of it can be kept then).
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).limit && m_entries.at(i).document.isNull()) {
                delete m_entries.at(i).limit;
                m_entries.removeAt(i);
                Q_EMIT countChanged();
                return;
            }
        }
    });
    entry.limit->start(m_limit);
    m_entries.push_back(entry);
    Q_EMIT countChanged();
}

void TranscriptSaveKeeper::step(TranscriptDocument *document)
{
    const qsizetype index = indexOf(document);
    if (index < 0)
        return;
    if (document->unsavedEditCount() == 0) {
        settle(index);
        return;
    }
    // Another account signed in: its token must not carry these edits.
    if (currentUser() != m_entries.at(index).userId)
        document->holdSaves();
    // A save is on its way (or the next one is about to go): its answer comes back here.
    if (document->savesUnderWay())
        return;
    // Refused, held, or given up: what is left waits for the meeting to show again.
    settle(index);
}

void TranscriptSaveKeeper::expire(TranscriptDocument *document)
{
    const qsizetype index = indexOf(document);
    if (index < 0)
        return;
    document->holdSaves();
    // A save on its way ends on its own, and its answer decides what is kept.
    if (!document->savesUnderWay())
        settle(index);
}

void TranscriptSaveKeeper::settle(qsizetype index)
{
    Entry &entry = m_entries[index];
    delete entry.limit;
    entry.limit = nullptr;
    if (TranscriptDocument *document = entry.document) {
        entry.edits = document->unsavedEdits();
        entry.errorText = entry.edits.isEmpty() ? QString() : document->editErrorText();
        document->disconnect(this);
        document->holdSaves();
        document->deleteLater();
    }
    entry.document = nullptr;
    const QString team = entry.teamId, review = entry.reviewUriId;
    if (entry.edits.isEmpty())
        m_entries.removeAt(index);
    Q_EMIT countChanged();
    Q_EMIT settled(team, review);
}

std::optional<TranscriptSaveKeeper::Unsaved>
TranscriptSaveKeeper::reclaim(const TranscriptDocument &document)
{
    const QString user = currentUser();
    const auto matches = [&](const Entry &entry) {
        return entry.userId == user && entry.teamId == document.teamId() &&
               entry.reviewUriId == document.reviewUriId();
    };
    // An earlier view's saves still running come first: the rest waits for them (`settled`).
    for (const Entry &entry : std::as_const(m_entries))
        if (matches(entry) && entry.document)
            return std::nullopt;
    Unsaved unsaved;
    bool found = false;
    for (qsizetype i = 0; i < m_entries.size();) {
        if (!matches(m_entries.at(i))) {
            ++i;
            continue;
        }
        unsaved.edits += m_entries.at(i).edits;
        if (!m_entries.at(i).errorText.isEmpty())
            unsaved.errorText = m_entries.at(i).errorText;
        m_entries.removeAt(i);
        found = true;
    }
    if (!found)
        return std::nullopt;
    Q_EMIT countChanged();
    return unsaved;
}
