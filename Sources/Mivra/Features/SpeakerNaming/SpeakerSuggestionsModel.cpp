/*
 * Keeps the rows of a suggestions banner in step with one meeting and sends the user's answers to
 * its actions. rebuild derives the rows afresh from the pending suggestions, the speakers' current
 * names and the busy id, and publishes them only when they differ. approve and dismiss share run,
 * which holds the busy id for the length of the request. setDetail has to supply a meeting before
 * either has an effect.
 */
#include "Features/SpeakerNaming/SpeakerSuggestionsModel.h"

#include "Features/SpeakerNaming/SpeakerNamingRules.h"

using namespace Qt::StringLiterals;

SpeakerSuggestionsModel::SpeakerSuggestionsModel(QObject *parent)
    : QObject(parent), m_rows(new RowList<SuggestionRow>(this))
{
}

void SpeakerSuggestionsModel::setDetail(MeetingDetailModel *detail)
{
    if (m_detail == detail)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_detail = detail;
    if (m_detail) {
        m_connections.append(connect(m_detail, &MeetingDetailModel::speakerSuggestionsChanged, this,
                                     &SpeakerSuggestionsModel::rebuild));
        // The rows show each speaker's current name, so a change of the transcript's metadata can
        // alter them with the suggestions unchanged.
        m_connections.append(connect(m_detail->transcriptDocument(),
                                     &TranscriptDocument::metadataChanged, this,
                                     &SpeakerSuggestionsModel::rebuild));
    }
    Q_EMIT detailChanged();
    rebuild();
}

QString SpeakerSuggestionsModel::countText() const
{
    return u"suggestions: %1"_s.arg(m_rows->count());
}

void SpeakerSuggestionsModel::rebuild()
{
    QList<SuggestionRow> rows;
    if (m_detail) {
        const SpeakerNaming::SpeakerMetaMap speakers = m_detail->speakersMeta();
        for (const SpeakerSuggestion &s : SpeakerNaming::pending(m_detail->speakerSuggestions())) {
            // Both lists grow in the same pass, so the title at index 1 belongs to the id at index
            // 1.
            QStringList ids, titles;
            for (const SpeakerSuggestionCandidate &c : s.candidates) {
                ids.append(c.id);
                titles.append(SpeakerNaming::candidateTitle(c));
            }
            rows.append({s.id, SpeakerNaming::currentName(speakers, s.label),
                         SpeakerNaming::proposedName(s), s.evidence.value_or(QString()), ids,
                         titles, !m_busyId.isEmpty() && s.id == m_busyId});
        }
    }
    // Equal rows end it here, so a signal that changes nothing visible neither resets the list nor
    // notifies.
    if (rows == m_rows->rows())
        return;
    m_rows->setRows(std::move(rows));
    Q_EMIT rowsChanged();
}

void SpeakerSuggestionsModel::setBusyId(const QString &id)
{
    if (m_busyId == id)
        return;
    m_busyId = id;
    Q_EMIT busyChanged();
    // The busy mark is part of a row, so it reaches the list only through a rebuild. Going from
    // "a" to empty clears the mark on row "a".
    rebuild();
}

void SpeakerSuggestionsModel::approve(const QString &suggestionId, const QString &candidateId)
{
    run(suggestionId, true, candidateId);
}

void SpeakerSuggestionsModel::dismiss(const QString &suggestionId)
{
    run(suggestionId, false, {});
}

QCoro::Task<void> SpeakerSuggestionsModel::run(QString suggestionId, bool approve,
                                               QString candidateId)
{
    // The busy id serves as the lock: while one suggestion's request runs, answers to the others
    // are ignored too.
    if (busy() || !m_detail)
        co_return;
    // Copied out of the meeting's list, because the request must keep its data even if that list
    // changes during the wait.
    std::optional<SpeakerSuggestion> suggestion;
    for (const SpeakerSuggestion &s : m_detail->speakerSuggestions())
        if (s.id == suggestionId)
            suggestion = s;
    if (!suggestion)
        co_return;
    std::optional<SpeakerSuggestionCandidate> candidate;
    for (const SpeakerSuggestionCandidate &c : suggestion->candidates)
        if (!candidateId.isEmpty() && c.id == candidateId)
            candidate = c;
    // An empty id means no particular candidate and goes on. An id that is not among the
    // candidates ends here, before the banner turns busy.
    if (!candidateId.isEmpty() && !candidate)
        co_return;
    // Either object can be destroyed while the request runs. The meeting is held locally as well,
    // so a later setDetail does not redirect this request.
    QPointer<SpeakerSuggestionsModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    setBusyId(suggestionId);
    if (approve)
        co_await detail->actions()->approveSuggestion(*suggestion, candidate);
    else
        co_await detail->actions()->dismissSuggestion(*suggestion);
    // The banner (or the page) may have gone meanwhile.
    if (self)
        self->setBusyId({});
}
