#include "Live/AssistantStatusNotes.h"

#include "API/AssistantApi.h"
#include "Live/AssistantFeedModel.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraModelText/ModelText.h"

using namespace Qt::StringLiterals;

AssistantStatusNotes::AssistantStatusNotes(const AssistantCall &call,
                                           const AssistantFeedModel &feed, QObject *parent)
    : QObject(parent), m_call(call), m_feed(feed), m_shared(new PrepNotesModel(this)),
      m_personal(new PrepNotesModel(this))
{
}

void AssistantStatusNotes::attach(APIClient *api, AuthManager *auth)
{
    for (PrepNotesModel *notes : {m_shared, m_personal}) {
        notes->setApi(api);
        notes->setAuth(auth);
    }
}

QCoro::Task<bool> AssistantStatusNotes::load(QString id)
{
    QPointer<AssistantStatusNotes> self(this);
    const quint64 session = m_call.session;
    QPointer<PrepNotesModel> shared = m_shared;
    co_await shared->load(id);
    if (!self || session != m_call.session)
        co_return false;
    m_shared->startLiveUpdates(id);
    m_statusReviewUriId = id;
    emit meetingChanged();

    if (!m_personal->loadedReviewId())
        m_personal->setScope(NotesScope::personal);
    QPointer<PrepNotesModel> personal = m_personal;
    co_await personal->load(id);
    if (!self || session != m_call.session)
        co_return false;
    m_personal->startLiveUpdates(id);
    co_return true;
}

namespace {

// Saves what is left of a stopped session's personal notes, then lets them go; the document no
// longer belongs to the session, so the save outlives it (bounded by the document's flush wait).
QCoro::Task<> flushAndRelease(PrepNotesModel *notes, QString reviewUriId)
{
    co_await notes->flush(reviewUriId);
    notes->stopLiveUpdates();
    notes->deleteLater();
}

} // namespace

void AssistantStatusNotes::stop()
{
    m_shared->stopLiveUpdates();
    if (m_call.api && m_statusReviewUriId && m_personal->loadedReviewId()) {
        markDirtyNow();
        writeStatusIfNeeded();
        PrepNotesModel *notes = m_personal;
        notes->setParent(nullptr);
        m_personal = new PrepNotesModel(this);
        m_personal->setApi(m_call.api);
        m_personal->setAuth(m_call.auth);
        flushAndRelease(notes, *m_statusReviewUriId);
    } else {
        m_personal->stopLiveUpdates();
    }
}

namespace {

// The notes' prep without the status section, its first `prepCharacters`: whole lines when a line
// ends within them. Read again only when the text is not the one read last (a text kept here
// stays shared with the notes until they change, so the same data is the same text).
const QString &readPrep(const QString &text, QString &source, QString &prep)
{
    if (text.constData() == source.constData() && text.size() == source.size())
        return prep;
    source = text;
    prep = AssistantStatusReport::strippingSection(text);
    if (prep.size() > AssistantStatusNotes::prepCharacters) {
        const qsizetype lineEnd = prep.lastIndexOf(u'\n', AssistantStatusNotes::prepCharacters);
        prep = lineEnd > 0 ? prep.left(lineEnd)
                           : ModelText::firstCharacters(prep, AssistantStatusNotes::prepCharacters);
    }
    return prep;
}

} // namespace

AssistantPrepContext AssistantStatusNotes::prepContext(AssistantPrepPriority priority) const
{
    AssistantPrepContext context;
    context.personalText = readPrep(m_personal->text(), m_personalPrep.source, m_personalPrep.prep);
    context.sharedText = readPrep(m_shared->text(), m_sharedPrep.source, m_sharedPrep.prep);
    context.personalAvailable = personalAvailable();
    context.priority = priority;
    return context;
}

bool AssistantStatusNotes::personalAvailable() const
{
    return m_personal->loaded() && !m_personal->loadFailed();
}

void AssistantStatusNotes::markDirtyNow()
{
    m_statusDirty = true;
    m_lastStatusWrite = QDateTime();
}

void AssistantStatusNotes::writeStatusIfNeeded()
{
    if (!m_statusDirty || !m_statusReviewUriId)
        return;
    if (!personalAvailable())
        return; // stays dirty: written once the notes are there
    const QDateTime now = m_call.now();
    if (m_lastStatusWrite.isValid() && m_lastStatusWrite.msecsTo(now) < 20000)
        return;
    upsertFindings();
    const Standing standing = m_standing ? m_standing() : Standing{};
    const AssistantFeed &feed = m_feed.feed();
    const QString report = AssistantStatusReport::render(
        feed.suggestions(), feed.resolvedTexts(), feed.personalPrepLines(), feed.prepLines(),
        feed.commitmentLines(), standing.usesSharedFallback, standing.meetingType, standing.side,
        standing.objective, standing.transcriptCursor);
    const QString text = AssistantStatusReport::splice(m_personal->text(), report);
    m_statusDirty = false;
    if (text == m_personal->text())
        return;
    m_lastStatusWrite = now;
    m_personal->setText(text);
    m_personal->scheduleSave(*m_statusReviewUriId);
}

QCoro::Task<bool> AssistantStatusNotes::flush()
{
    QPointer<PrepNotesModel> personal = m_personal;
    if (!m_statusReviewUriId)
        co_return false;
    co_return co_await personal->flush(*m_statusReviewUriId);
}

void AssistantStatusNotes::upsertFindings()
{
    const std::optional<QString> team = m_call.teamId();
    if (!team || !m_call.api || !m_statusReviewUriId)
        return;
    QList<AssistantFindingDraft> drafts;
    for (const AssistantSuggestionItem &item : m_feed.suggestions()) {
        // Only reminders and the user's areas become findings, under their kind's raw value.
        if (item.kind != AssistantSuggestionKind::Reminder &&
            item.kind != AssistantSuggestionKind::YourArea)
            continue;
        AssistantFindingDraft draft{rawValue(item.kind), item.text, {}, {}, {}};
        if (item.source) {
            draft.sourceStartSeconds = item.source->startSeconds;
            draft.sourceEndSeconds = item.source->startSeconds;
            draft.sourceSpeaker = item.source->speaker;
        }
        drafts.append(draft);
    }
    if (!drafts.isEmpty())
        sendFindings(*team, *m_statusReviewUriId, drafts);
}

QCoro::Task<> AssistantStatusNotes::sendFindings(QString teamId, QString reviewUriId,
                                                 QList<AssistantFindingDraft> drafts)
{
    QPointer<APIClient> api = m_call.api;
    if (!api)
        co_return;
    try {
        co_await api->assistant().upsertAssistantFindings(teamId, reviewUriId, drafts);
    } catch (...) {
        // The next rewrite of the status section sends the whole list again.
    }
}
