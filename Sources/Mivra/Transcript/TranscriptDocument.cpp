#include "Transcript/TranscriptDocument.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/DecodingHeap.h"
#include "API/FilesApi.h"
#include "API/MeetingsApi.h"
#include "API/TranscriptApi.h"
#include "Models/WorkedApart.h"
#include "Transcript/TranscriptOps.h"
#include "Transcript/TranscriptSaveKeeper.h"

#include <QCoro/QCoroFuture>
#include <QUuid>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

// The overlay fields that are not transcript edits (processing run, pin, source, style,
// recording) are kept from what was there before when the new overlay leaves them out.
ReviewFileMetadata withRunFields(ReviewFileMetadata overlay,
                                 const std::optional<ReviewFileMetadata> &before)
{
    if (!before)
        return overlay;
    if (!overlay.runId)
        overlay.runId = before->runId;
    if (!overlay.pinned)
        overlay.pinned = before->pinned;
    if (!overlay.source)
        overlay.source = before->source;
    if (!overlay.clientSource)
        overlay.clientSource = before->clientSource;
    if (!overlay.style)
        overlay.style = before->style;
    if (!overlay.recordingFileId)
        overlay.recordingFileId = before->recordingFileId;
    return overlay;
}

QString newSegmentId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

QString TranscriptDocument::noTranscriptText(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::scheduled:
    case ReviewStatus::joining:
    case ReviewStatus::waitingRoom:
        return u"The transcript will appear here once the meeting starts."_s;
    case ReviewStatus::inCall:
        return u"The live transcript will appear here once the conversation starts."_s;
    case ReviewStatus::recorded:
    case ReviewStatus::transcribing:
    case ReviewStatus::transcribed:
    case ReviewStatus::analyzing:
        return u"The transcript is still processing — it will appear here once the meeting is "
               u"ready."_s;
    default:
        return u"No transcript file was produced for this meeting."_s;
    }
}

QString TranscriptDocument::loadFailureText(const std::exception_ptr &failure)
{
    // The service answered and refused (its own message is worth showing), as against a transfer
    // that failed or anything else.
    return describeAnswerFailure(failure, u"Could not load the transcript."_s);
}

TranscriptDocument::TranscriptDocument(QObject *parent)
    : PageModel(parent), m_blocks(new TranscriptBlocksModel(this))
{
}

// A long transcript's payload, overlay and groups take the window a good part of a second to free.
TranscriptDocument::~TranscriptDocument()
{
    WorkedApart::letGo(std::move(m_raw), std::move(m_base), std::move(m_shown),
                       std::move(m_grouped), std::move(m_pending), std::move(m_speakerStats));
}

void TranscriptDocument::setApi(APIClient *api)
{
    if (m_api == api)
        return;
    m_api = api;
    Q_EMIT apiChanged();
}

void TranscriptDocument::setReviewUriId(const QString &uriId)
{
    if (m_reviewUriId == uriId)
        return;
    cancel();
    dropEverything();
    m_reviewUriId = uriId;
    Q_EMIT reviewUriIdChanged();
}

void TranscriptDocument::clearData()
{
    dropEverything();
}

void TranscriptDocument::dropEverything()
{
    ++m_generation;
    WorkedApart::empty(m_raw, m_base, m_shown);
    m_fileId.reset();
    m_pending.clear();
    m_inFlight = false;
    m_draining = false;
    m_regroupWaiting = false;
    m_speakersChangedWhileSaving = false;
    m_saveFailed = false;
    m_speakerStats.clear();
    m_analyticsAvailable.reset();
    setAssigning(false);
    setEditError({});
    setFocus(std::nullopt);
    m_blocks->setGroups({});
    setState(TranscriptState::Loading);
    Q_EMIT savesChanged();
    Q_EMIT metadataChanged();
    Q_EMIT speakerStatsChanged();
}

QVariantList TranscriptDocument::predefinedSpeakers() const
{
    QVariantList out;
    if (!m_shown || !m_shown->speakers)
        return out;
    for (auto it = m_shown->speakers->cbegin(); it != m_shown->speakers->cend(); ++it)
        out.append(QVariantMap{{u"code"_s, it.key()},
                               {u"name"_s, it->name.value_or(it.key())},
                               {u"email"_s, it->email.value_or(QString())}});
    return out;
}

void TranscriptDocument::setTranscript(TranscriptFilePayload payload,
                                       std::optional<ReviewFileMetadata> metadata,
                                       std::optional<QString> fileId)
{
    if (fileId)
        m_fileId = std::move(fileId);
    // The transcript read before goes on a worker thread.
    WorkedApart::letGo(std::exchange(m_raw, std::move(payload)),
                       std::exchange(m_base, std::move(metadata)));
    // Read afresh: an earlier read's failure no longer stands.
    clearErrorText();
    reclaimKeptEdits();
    // While a save is on its way the service's overlay may or may not hold it yet; its answer
    // brings the overlay after it, so what is shown stays until then.
    if (m_inFlight && !m_blocks->groups().isEmpty()) {
        m_regroupWaiting = true;
        return;
    }
    showComposed(true);
}

QCoro::Task<TranscriptDocument::Grouped>
TranscriptDocument::group(TranscriptFilePayload payload, std::optional<ReviewFileMetadata> metadata)
{
    Grouped grouped{std::move(payload), std::move(metadata), {}};
    grouped = co_await QtConcurrent::run(
        [](Grouped work) {
            work.groups = TranscriptFormatter::groups(work.payload, work.metadata);
            // The grouping's scratch (indexes, speaker tables) was freed on this thread.
            DecodingHeap::trim();
            return work;
        },
        std::move(grouped));
    co_return grouped;
}

void TranscriptDocument::setGrouped(Grouped grouped, std::optional<QString> fileId)
{
    m_grouped.emplace(grouped.metadata, std::move(grouped.groups));
    setTranscript(std::move(grouped.payload), std::move(grouped.metadata), std::move(fileId));
    // Blocks grouped for a file that is not shown now (a save on its way kept what is shown)
    // are not kept.
    m_grouped.reset();
}

TranscriptSaveKeeper *TranscriptDocument::keeper() const
{
    return m_keeper;
}

void TranscriptDocument::setKeeper(TranscriptSaveKeeper *keeper)
{
    if (m_keeper == keeper)
        return;
    if (m_keeper)
        disconnect(m_keeper, nullptr, this, nullptr);
    m_keeper = keeper;
    if (!keeper)
        return;
    keeper->watch(this);
    // A closed view of this meeting finished its saves: what it saved is on the service now, and
    // what it could not save is waiting to be taken back.
    connect(keeper, &TranscriptSaveKeeper::settled, this,
            [this](const QString &team, const QString &review) {
                if (!m_savingOnly && m_raw && team == teamId() && review == m_reviewUriId)
                    reload();
            });
}

void TranscriptDocument::reclaimKeptEdits()
{
    // Taken back only by a document with no edits of its own, so every edit keeps its order.
    if (!m_keeper || m_savingOnly || m_draining || !m_pending.isEmpty() || teamId().isEmpty() ||
        m_reviewUriId.isEmpty())
        return;
    std::optional<TranscriptSaveKeeper::Unsaved> kept = m_keeper->reclaim(*this);
    if (!kept || kept->edits.isEmpty())
        return;
    for (QList<SegmentOp> &ops : kept->edits)
        m_pending.append({std::move(ops)});
    // They were refused or could not be sent: they wait for Retry or Discard.
    m_saveFailed = true;
    setEditError(kept->errorText);
    Q_EMIT savesChanged();
}

QList<QList<TranscriptDocument::SegmentOp>> TranscriptDocument::unsavedEdits() const
{
    QList<QList<SegmentOp>> edits;
    edits.reserve(m_pending.size());
    for (const PendingEdit &edit : m_pending)
        edits.append(edit.ops);
    return edits;
}

void TranscriptDocument::keepSavingOnly()
{
    m_savingOnly = true;
    cancel();
    m_raw.reset();
    m_regroupWaiting = false;
    m_speakersChangedWhileSaving = false;
    m_speakerStats.clear();
    m_blocks->setGroups({});
    setFocus(std::nullopt);
}

void TranscriptDocument::holdSaves()
{
    m_held = true;
}

void TranscriptDocument::resumeSaves(const QString &reviewUriId,
                                     const QList<QList<SegmentOp>> &edits)
{
    setReviewUriId(reviewUriId);
    keepSavingOnly();
    for (const QList<SegmentOp> &ops : edits)
        m_pending.append({ops});
    Q_EMIT savesChanged();
    drainSaves();
}

void TranscriptDocument::showComposed(bool force)
{
    std::optional<ReviewFileMetadata> composed = m_base;
    if (m_raw) {
        for (const PendingEdit &edit : std::as_const(m_pending))
            composed = withRunFields(
                TranscriptOps::apply(composed, edit.ops, m_raw->segments).metadata, composed);
    }
    if (!force && !m_regroupWaiting && composed == m_shown)
        return;
    m_regroupWaiting = false;
    m_shown = std::move(composed);
    Q_EMIT metadataChanged();
    regroup();
}

void TranscriptDocument::regroup()
{
    if (!m_raw)
        return;
    if (m_grouped && m_grouped->first == m_shown)
        m_blocks->setGroups(std::move(m_grouped->second));
    else
        m_blocks->setGroups(TranscriptFormatter::groups(*m_raw, m_shown));
    m_grouped.reset();
    ++m_version;
    Q_EMIT transcriptVersionChanged();
    if (m_blocks->groups().isEmpty())
        setState(TranscriptState::Unavailable, u"The transcript is empty."_s);
    else
        setState(TranscriptState::Ready);
}

void TranscriptDocument::setState(TranscriptState state, const QString &text)
{
    if (m_state == state && m_unavailableText == text)
        return;
    m_state = state;
    m_unavailableText = text;
    Q_EMIT transcriptStateChanged();
}

void TranscriptDocument::setFocus(std::optional<TranscriptFocusTarget> focus)
{
    if (m_focus == focus)
        return;
    m_focus = std::move(focus);
    Q_EMIT focusTargetChanged();
}

void TranscriptDocument::setEditError(const QString &text)
{
    if (m_editError == text)
        return;
    m_editError = text;
    Q_EMIT editErrorTextChanged();
}

void TranscriptDocument::setAssigning(bool assigning)
{
    if (m_assigning == assigning)
        return;
    m_assigning = assigning;
    Q_EMIT assigningSpeakerChanged();
}

void TranscriptDocument::clearFocusTarget()
{
    setFocus(std::nullopt);
}

void TranscriptDocument::clearEditError()
{
    setEditError({});
}

void TranscriptDocument::reload()
{
    load();
}

QCoro::Task<bool> TranscriptDocument::load(std::optional<QString> fileId)
{
    if (!m_api || teamId().isEmpty() || m_reviewUriId.isEmpty())
        co_return false;
    QPointer<TranscriptDocument> self(this);
    APIClient *api = m_api;
    const QString team = teamId(), review = m_reviewUriId;
    const Token token = beginLoad();
    const quint64 speakerChanges = m_speakerChanges;
    if (!m_raw)
        setState(TranscriptState::Loading);
    // A meeting that cannot be read says so as the meeting page does; the transcript's own
    // requests say what the service answered.
    bool meetingRead = false;
    try {
        const ReviewDetail detail = co_await api->meetings().getReview(team, review);
        if (!self || !applies(token))
            co_return false;
        meetingRead = true;
        const std::optional<QString> wanted = fileId ? fileId : m_fileId;
        std::optional<ReviewDetailFile> file;
        if (wanted) {
            for (const ReviewDetailFile &f : detail.files)
                if (f.id == *wanted)
                    file = f;
        }
        if (!file)
            file = detail.transcriptFile();
        if (!file) {
            // No transcript tied to the primary recording: the meeting's newest one.
            for (const ReviewDetailFile &f : detail.files)
                if (f.type == u"transcript"_s &&
                    (!file ||
                     (f.createdAt && (!file->createdAt || f.createdAt->msecsSinceEpoch >
                                                              file->createdAt->msecsSinceEpoch))))
                    file = f;
        }
        if (!file || !file->uploadId) {
            finishLoad(token, true);
            if (!m_raw)
                setState(TranscriptState::Unavailable, noTranscriptText(detail.status));
            co_return false;
        }
        const QString downloadToken = co_await api->files().downloadToken(review);
        if (!self || !applies(token))
            co_return false;
        // A named list: a temporary made in the co_await's own expression is not safe here.
        QList<ReviewTranscriptBlock> layout;
        if (file->metadata && file->metadata->blocks)
            layout = *file->metadata->blocks;
        TranscriptFilePayload payload = co_await api->files().transcriptFile(
            *file->uploadId, file->id, downloadToken, std::move(layout));
        if (!self || !applies(token))
            co_return false;
        std::optional<ReviewFileMetadata> overlay = file->metadata;
        Grouped grouped = co_await group(std::move(payload), std::move(overlay));
        if (!self || !applies(token))
            co_return false;
        if (m_speakerChanges != speakerChanges) {
            // A speaker change the service confirmed while this read was on its way: what was
            // read may predate it, and would lay the older speakers over it. Read again.
            const bool again = co_await load(fileId);
            co_return again;
        }
        m_fileId = file->id;
        setGrouped(std::move(grouped));
        const bool shown = !m_blocks->groups().isEmpty();
        finishLoad(token, !shown);
        co_return shown;
    } catch (...) {
        if (!self)
            co_return false;
        const std::exception_ptr error = std::current_exception();
        const FailureText failure = describeFailure(error);
        if (failure.isCancelled) {
            failLoad(token, failure);
            co_return false;
        }
        // The same words in place of the transcript, or, with one shown, beside it.
        const QString text =
            meetingRead ? loadFailureText(error) : u"Could not load meeting details."_s;
        if (failLoad(token, text) && !m_raw)
            setState(TranscriptState::Unavailable, text);
        co_return false;
    }
}

void TranscriptDocument::applyEdits(QList<SegmentOp> ops,
                                    std::optional<TranscriptFocusTarget> focusAfter)
{
    // An operation never carries an empty text: a blank edit is no edit.
    ops.removeIf([](const SegmentOp &op) {
        return op.type == TranscriptOps::editText && (!op.text || op.text->trimmed().isEmpty());
    });
    if (teamId().isEmpty() || ops.isEmpty() || !m_raw)
        return;
    const TranscriptOps::Result result = TranscriptOps::apply(m_shown, ops, m_raw->segments);
    m_shown = withRunFields(result.metadata, m_shown);
    m_pending.append({ops});
    Q_EMIT metadataChanged();
    regroup();
    if (result.cursorSegmentId)
        setFocus(TranscriptFocusTarget{*result.cursorSegmentId, 0});
    else
        setFocus(std::move(focusAfter));
    Q_EMIT savesChanged();
    // A new edit also sends again what a refused save left waiting, in order.
    m_saveFailed = false;
    drainSaves();
}

void TranscriptDocument::editText(const QString &segmentId, const QString &text)
{
    applyEdits({SegmentOp{TranscriptOps::editText.toString(), segmentId, text, {}, {}}},
               std::nullopt);
}

QString TranscriptDocument::splitSegment(const QString &segmentId, int offset)
{
    const QString id = newSegmentId();
    applyEdits({SegmentOp{TranscriptOps::split.toString(), segmentId, {}, offset, id}},
               std::nullopt);
    return id;
}

void TranscriptDocument::splitBlock(const QString &segmentId)
{
    applyEdits({SegmentOp{TranscriptOps::splitBlock.toString(), segmentId, {}, {}, {}}},
               std::nullopt);
}

void TranscriptDocument::mergeBlock(const QString &segmentId)
{
    applyEdits({SegmentOp{TranscriptOps::merge.toString(), segmentId, {}, {}, {}}}, std::nullopt);
}

void TranscriptDocument::retrySaves()
{
    m_saveFailed = false;
    Q_EMIT savesChanged();
    drainSaves();
}

void TranscriptDocument::discardUnsavedEdits()
{
    ++m_generation;
    m_pending.clear();
    m_inFlight = false;
    m_draining = false;
    m_saveFailed = false;
    Q_EMIT savesChanged();
    showComposed(false);
    reload();
}

QCoro::Task<void> TranscriptDocument::drainSaves()
{
    // One loop sends the waiting edits, one at a time; it also owns the pauses between them.
    if (m_draining || m_saveFailed || !m_api)
        co_return;
    m_draining = true;
    QPointer<TranscriptDocument> self(this);
    const quint64 generation = m_generation;
    APIClient *api = m_api;
    const QString team = teamId(), review = m_reviewUriId;
    while (!m_pending.isEmpty() && !m_held) {
        const QList<SegmentOp> ops = m_pending.first().ops;
        m_inFlight = true;
        Q_EMIT savesChanged();
        bool refused = false;
        try {
            const TranscriptApi::SegmentEditResult answer =
                co_await api->transcript().editTranscriptSegments(team, review, ops);
            if (!self || generation != m_generation)
                co_return;
            m_inFlight = false;
            m_pending.removeFirst();
            // The service's overlay after this save; the edits still waiting go on top again.
            m_base = withRunFields(answer.metadata, m_base);
            showComposed(false);
            Q_EMIT savesChanged();
            if (m_speakersChangedWhileSaving && !m_savingOnly) {
                // The save's answer may predate a speaker change that answered meanwhile: read
                // the service's overlay now that both are done.
                m_speakersChangedWhileSaving = false;
                load();
            }
        } catch (...) {
            if (!self || generation != m_generation)
                co_return;
            m_inFlight = false;
            m_draining = false;
            const FailureText failure = describeFailure(std::current_exception());
            // The edit stays waiting; later edits wait behind it so they reach the service in
            // order. A cancelled save is no failure: nothing is shown, and the edit goes with the
            // next one.
            if (failure.isCancelled) {
                Q_EMIT savesChanged();
                co_return;
            }
            m_saveFailed = true;
            setEditError(failure.message);
            Q_EMIT savesChanged();
            refused = true;
        }
        if (refused) {
            // Shows the service's transcript with every waiting edit laid over it again.
            if (!m_savingOnly)
                co_await load();
            co_return;
        }
        if (m_savingOnly)
            continue;
        co_await refreshSpeakerStats();
        if (!self || generation != m_generation)
            co_return;
    }
    m_draining = false;
    // Held with edits left, or all sent: whoever waits for the loop's end learns it here.
    Q_EMIT savesChanged();
}

QCoro::Task<bool> TranscriptDocument::selectSpeaker(QStringList segmentIds,
                                                    std::optional<QString> code, QString name)
{
    if (!m_api || teamId().isEmpty() || segmentIds.isEmpty() || m_assigning)
        co_return false;
    QPointer<TranscriptDocument> self(this);
    const quint64 generation = m_generation;
    const QMap<QString, ReviewSpeakerMeta> known =
        m_shown && m_shown->speakers ? *m_shown->speakers : QMap<QString, ReviewSpeakerMeta>();
    QString target;
    QMap<QString, TranscriptApi::SpeakerPatch> patches;
    if (code && known.contains(*code)) {
        target = *code;
    } else {
        const QString wanted = name.toLower();
        for (auto it = known.cbegin(); it != known.cend() && target.isEmpty(); ++it)
            if (it->name.value_or(QString()).toLower() == wanted)
                target = it.key();
        if (target.isEmpty()) {
            target = newSegmentId();
            patches.insert(target, {name, std::nullopt});
        }
    }
    QMap<QString, QString> moves;
    for (const QString &id : std::as_const(segmentIds))
        moves.insert(id, target);

    setAssigning(true);
    try {
        const TranscriptEditResult answer =
            co_await m_api->transcript().editTranscript(teamId(), m_reviewUriId, patches, moves);
        if (!self || generation != m_generation)
            co_return false;
        setAssigning(false);
        // Only the speakers and their segments change; splits, blocks and the run stay.
        ReviewFileMetadata next = m_base.value_or(ReviewFileMetadata());
        if (answer.metadata && answer.metadata->speakers) {
            next.speakers = answer.metadata->speakers;
        } else {
            QMap<QString, ReviewSpeakerMeta> speakers = next.speakers.value_or(known);
            for (auto it = patches.cbegin(); it != patches.cend(); ++it) {
                ReviewSpeakerMeta entry;
                entry.name = it->name;
                entry.color = it->color ? it->color : speakers.value(it.key()).color;
                speakers.insert(it.key(), entry);
            }
            next.speakers = speakers;
        }
        if (answer.metadata && answer.metadata->segments) {
            next.segments = answer.metadata->segments;
        } else {
            QMap<QString, QString> segments = next.segments.value_or(QMap<QString, QString>());
            for (auto it = moves.cbegin(); it != moves.cend(); ++it)
                segments.insert(it.key(), it.value());
            next.segments = segments;
        }
        m_base = std::move(next);
        ++m_speakerChanges;
        if (m_inFlight) {
            // The save on its way answers with the whole overlay, which may not hold this change
            // yet; meanwhile the new speakers go straight onto what is shown.
            m_speakersChangedWhileSaving = true;
            if (m_shown) {
                m_shown->speakers = m_base->speakers;
                QMap<QString, QString> shownSegments = m_shown->segments.value_or(moves);
                for (auto it = moves.cbegin(); it != moves.cend(); ++it)
                    shownSegments.insert(it.key(), it.value());
                m_shown->segments = shownSegments;
                Q_EMIT metadataChanged();
                regroup();
            }
        } else {
            showComposed(true);
        }
        co_await refreshSpeakerStats();
        if (self)
            Q_EMIT speakersAssigned();
        co_return true;
    } catch (...) {
        if (!self || generation != m_generation)
            co_return false;
        setAssigning(false);
        const FailureText failure = describeFailure(std::current_exception());
        if (!failure.isCancelled)
            setEditError(failure.message);
        co_return false;
    }
}

void TranscriptDocument::assignSpeaker(const QStringList &segmentIds, const QString &code,
                                       const QString &name)
{
    selectSpeaker(segmentIds, code.isEmpty() ? std::nullopt : std::optional(code), name);
}

void TranscriptDocument::applySpeakerEntry(const QString &code, const ReviewSpeakerMeta &meta)
{
    ReviewFileMetadata next = m_base.value_or(ReviewFileMetadata());
    QMap<QString, ReviewSpeakerMeta> speakers =
        next.speakers.value_or(QMap<QString, ReviewSpeakerMeta>());
    speakers.insert(code, meta);
    next.speakers = speakers;
    m_base = std::move(next);
    ++m_speakerChanges;
    if (m_inFlight)
        m_speakersChangedWhileSaving = true;
    if (m_shown) {
        QMap<QString, ReviewSpeakerMeta> shown =
            m_shown->speakers.value_or(QMap<QString, ReviewSpeakerMeta>());
        shown.insert(code, meta);
        m_shown->speakers = shown;
    } else {
        m_shown = m_base;
    }
    Q_EMIT metadataChanged();
    regroup();
}

QStringList TranscriptDocument::allSegmentIds(const QString &speakerCode) const
{
    return m_blocks->segmentIdsOfSpeaker(speakerCode);
}

QCoro::Task<QList<TeamContact>> TranscriptDocument::searchContacts(QString query)
{
    if (!m_api || teamId().isEmpty())
        co_return {};
    try {
        co_return co_await m_api->account().searchContacts(teamId(), query);
    } catch (...) {
        co_return {};
    }
}

QCoro::Task<void> TranscriptDocument::refreshSpeakerStats()
{
    if (!m_api || teamId().isEmpty() || m_reviewUriId.isEmpty())
        co_return;
    QPointer<TranscriptDocument> self(this);
    const quint64 generation = m_generation;
    try {
        const TranscriptApi::SpeakerStatsWithFeatures stats =
            co_await m_api->transcript().speakerStatsWithFeatures(teamId(), m_reviewUriId);
        if (!self || generation != m_generation)
            co_return;
        m_speakerStats = stats.speakers;
        m_analyticsAvailable = stats.speakerAnalyticsAvailable;
        Q_EMIT speakerStatsChanged();
    } catch (...) {
        // Statistics stay as they were.
    }
}
