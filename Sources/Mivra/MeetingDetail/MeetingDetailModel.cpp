#include "MeetingDetail/MeetingDetailModel.h"

#include <QChildEvent>

using namespace Qt::StringLiterals;

MeetingDetailModel::MeetingDetailModel(QObject *parent)
    : PageModel(parent), m_document(new TranscriptDocument(this)),
      m_state(new MeetingDetailState(this)), m_fetch(new MeetingDetailFetch(*m_state, this)),
      m_polls(new MeetingDetailPolls(*m_state, *m_fetch, this)),
      m_load(new MeetingDetailLoad(*m_state, *m_fetch, *m_polls, *this, this)),
      m_actions(new MeetingDetailActions(*m_state, *m_fetch, this))
{
    m_state->setDocument(m_document);
    // The state's and the lists' changes are the model's.
    MeetingDetailState *s = m_state;
    using M = MeetingDetailModel;
    using S = MeetingDetailState;
    connect(s, &S::loadingChanged, this, &M::loadingChanged);
    connect(s, &S::detailChanged, this, &M::detailChanged);
    connect(s, &S::titleChanged, this, &M::titleChanged);
    connect(s, &S::styleChanged, this, &M::styleChanged);
    connect(s, &S::summaryChanged, this, &M::summaryChanged);
    connect(s, &S::summaryRefreshingChanged, this, &M::summaryRefreshingChanged);
    connect(s, &S::finalSummaryStateChanged, this, &M::finalSummaryStateChanged);
    connect(s, &S::transcriptChanged, this, &M::transcriptChanged);
    connect(s, &S::transcriptStateChanged, this, &M::transcriptStateChanged);
    connect(s, &S::editingTranscriptChanged, this, &M::editingTranscriptChanged);
    connect(s, &S::liveFallbackChanged, this, &M::liveFallbackChanged);
    connect(s, &S::liveSourceChanged, this, &M::liveSourceChanged);
    connect(s, &S::versionsChanged, this, &M::versionsChanged);
    connect(s, &S::actionErrorChanged, this, &M::actionErrorChanged);
    MeetingDetailLists *l = &lists();
    using L = MeetingDetailLists;
    connect(l, &L::actionItemsChanged, this, &M::actionItemsChanged);
    connect(l, &L::speakersChanged, this, &M::speakersChanged);
    connect(l, &L::teamMembersChanged, this, &M::teamMembersChanged);
    connect(l, &L::speakerSuggestionsChanged, this, &M::speakerSuggestionsChanged);
    connect(l, &L::assistantFindingsChanged, this, &M::assistantFindingsChanged);
    connect(l, &L::topicHitsChanged, this, &M::topicHitsChanged);
    connect(l, &L::teamMembersChanged, this, &M::bumpSpeakerPictures);
    connect(this, &M::transcriptDocumentChanged, this, &M::bumpSpeakerPictures);
    // A scheduled meeting that started, or one being worked over again that moved on.
    connect(m_polls, &MeetingDetailPolls::statusMoved, this, [this] { m_load->load(); });
    connectDocument();
}

MeetingDetailModel::~MeetingDetailModel() = default;

void MeetingDetailModel::connectDocument()
{
    connect(m_document, &TranscriptDocument::transcriptVersionChanged, m_state,
            &MeetingDetailState::followDocument);
    // The document's talk statistics; an empty list keeps what is shown.
    connect(m_document, &TranscriptDocument::speakerStatsChanged, this, [this] {
        lists().adoptSpeakerStats(m_document->speakerStats(),
                                  m_document->speakerAnalyticsAvailable());
    });
    // Speakers were reassigned in the transcript: the summary names them again.
    connect(m_document, &TranscriptDocument::speakersAssigned, this,
            [this] { m_actions->refreshSummary(); });
    // The speakers' entries (their pictures and addresses) live in the document's overlay, which
    // changes with every edit too.
    m_pictureSources = TranscriptSpeakers::pictureSources(speakersMeta());
    connect(m_document, &TranscriptDocument::metadataChanged, this,
            &MeetingDetailModel::followSpeakerEntries);
}

void MeetingDetailModel::followSpeakerEntries()
{
    QMap<QString, TranscriptSpeakers::PictureSource> sources =
        TranscriptSpeakers::pictureSources(speakersMeta());
    if (sources == m_pictureSources)
        return;
    m_pictureSources = std::move(sources);
    bumpSpeakerPictures();
}

void MeetingDetailModel::childEvent(QChildEvent *event)
{
    PageModel::childEvent(event);
    // The document was taken over (the transcript keeper finishes its saves once the page is
    // gone, then deletes it): nothing here may reach it any more.
    if (event->removed() && event->child() == m_document)
        replaceHandedOverDocument();
}

void MeetingDetailModel::replaceHandedOverDocument()
{
    TranscriptDocument *handedOver = m_document;
    disconnect(handedOver, nullptr, this, nullptr);
    disconnect(handedOver, nullptr, m_state, nullptr);
    m_document = new TranscriptDocument(this);
    m_document->setApi(api());
    m_document->setKeeper(handedOver->keeper());
    m_document->setReviewUriId(review().uriId);
    m_document->setTeamId(teamId());
    m_state->setDocument(m_document);
    connectDocument();
    emit transcriptDocumentChanged();
}

void MeetingDetailModel::setApi(APIClient *api)
{
    if (api == m_state->api())
        return;
    m_state->setApi(api);
    m_document->setApi(api);
    emit dependenciesChanged();
}

void MeetingDetailModel::setSession(AuthManager *session)
{
    if (session == m_session)
        return;
    disconnect(m_teamConnection);
    disconnect(m_userConnection);
    m_session = session;
    const auto followUser = [this] {
        const auto &user = m_session ? m_session->user() : std::nullopt;
        m_state->setUserId(user ? user->id : QString());
    };
    followUser();
    if (session) {
        m_userConnection = connect(session, &AuthManager::userChanged, this, [this, followUser] {
            followUser();
            bumpSpeakerPictures();
        });
        m_teamConnection = connect(session, &AuthManager::activeTeamIdChanged, this, [this] {
            setTeamId(m_session->activeTeamId().value_or(QString()));
        });
        setTeamId(session->activeTeamId().value_or(QString()));
    }
    bumpSpeakerPictures();
    emit dependenciesChanged();
}

void MeetingDetailModel::bumpSpeakerPictures()
{
    ++m_speakerPicturesRevision;
    emit speakerPicturesChanged();
}

QString MeetingDetailModel::speakerPicture(const QString &code, const QString &name) const
{
    std::optional<AuthUser> user;
    if (m_session)
        user = m_session->user();
    return TranscriptSpeakers::picture(speakersMeta(), teamMembers(), user, code, name)
        .value_or(QString());
}

void MeetingDetailModel::setSnapshots(LiveSnapshots *snapshots)
{
    if (snapshots == m_state->snapshots())
        return;
    m_state->setSnapshots(snapshots);
    emit dependenciesChanged();
}

void MeetingDetailModel::setReview(const Review &review)
{
    const bool other = review.uriId != this->review().uriId || review.id != this->review().id;
    m_state->setReview(review);
    if (other) {
        // Another meeting: what is shown and in flight belongs to the old one. Re-entering the
        // workspace drops the page's load and returns it to Idle (clearData runs).
        const QString team = teamId();
        if (team.isEmpty()) {
            cancel();
            clearData();
        } else {
            setTeamId(QString());
            setTeamId(team);
        }
    }
    emit reviewChanged();
}

void MeetingDetailModel::stop()
{
    cancel();
    m_polls->stopAll();
    m_state->renewEpoch();
}

void MeetingDetailModel::clearData()
{
    m_load->reset();
    m_polls->stopAll();
    m_state->renewEpoch();
    m_state->setTeamId(teamId());
    // The document follows the meeting and the workspace: either change drops what it holds and
    // the answers still on their way.
    m_document->setReviewUriId(review().uriId);
    m_document->setTeamId(teamId());
    m_state->clear();
    // A style this meeting's earlier page left on its way (or could not save) shows here.
    m_actions->showKeptWrites();
}

// ---- Derived

QString MeetingDetailModel::meetingStatus() const
{
    return detail() ? ReviewStatuses::rawValue(detail()->status) : QString();
}

QStringList MeetingDetailModel::overview() const
{
    return summary() && summary()->overview ? *summary()->overview : QStringList();
}

bool MeetingDetailModel::isViewingPinnedVersion() const
{
    const auto selected = selectedVersion();
    const auto pinned = pinnedVersion();
    return !selected || !pinned || selected->id == pinned->id;
}

QList<PlaybackMarker> MeetingDetailModel::playbackMarkers() const
{
    return PlaybackMarkers::fromSummary(summary());
}

QString MeetingDetailModel::currentCode(const QStringList &segmentIds,
                                        const QString &fallback) const
{
    const std::optional<ReviewFileMetadata> &overlay = transcriptMetadata();
    if (!overlay || !overlay->segments)
        return fallback;
    for (const QString &id : segmentIds) {
        const auto it = overlay->segments->constFind(id);
        if (it != overlay->segments->cend())
            return *it;
    }
    return fallback;
}

// ---- Lists for views

QVariantList MeetingDetailModel::playbackMarkerList() const
{
    QVariantList out;
    for (const PlaybackMarker &m : playbackMarkers())
        out.append(QVariantMap{{u"id"_s, m.id},
                               {u"start"_s, m.start},
                               {u"end"_s, m.end},
                               {u"color"_s, m.color},
                               {u"label"_s, m.label}});
    return out;
}

QVariantList MeetingDetailModel::speakerLaneList() const
{
    QVariantList out;
    for (const SpeakerTimelineLane &lane : speakerLanes()) {
        QVariantList ranges;
        for (const SpeakerTimelineRange &r : lane.ranges)
            ranges.append(QVariantMap{{u"start"_s, r.start}, {u"end"_s, r.end}});
        out.append(QVariantMap{{u"id"_s, lane.id},
                               {u"name"_s, lane.name},
                               {u"color"_s, lane.colorHex.value_or(QString())},
                               {u"pictureUrl"_s, lane.pictureUrl.value_or(QString())},
                               {u"ranges"_s, ranges},
                               {u"duration"_s, lane.duration},
                               {u"percent"_s, lane.percent}});
    }
    return out;
}
