#include "MeetingPageModel.h"

#include "API/APIClient.h"
#include "API/APIError.h"
#include "Auth/AuthManager.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingDownloads.h"
#include "MeetingExportRules.h"
#include "MeetingNotes/PrepNotesModel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

MeetingPageModel::MeetingPageModel(QObject *parent)
    : QObject(parent), m_model(new MeetingDetailModel(this)), m_prep(new PrepNotesModel(this)),
      m_playback(new MeetingPlaybackModel(this)), m_downloads(new MeetingDownloads(this))
{
    m_downloads->setSelectionSource([model = QPointer<MeetingDetailModel>(m_model)] {
        return model && model->hasDetail() ? std::optional(model->recordingSelection())
                                           : std::nullopt;
    });
    connect(m_model, &MeetingDetailModel::detailChanged, this,
            &MeetingPageModel::selectionMayHaveChanged);
    connect(m_model, &MeetingDetailModel::versionsChanged, this,
            &MeetingPageModel::selectionMayHaveChanged);
    connect(m_downloads, &MeetingDownloads::failed, this, &MeetingPageModel::actionFailed);
    connect(m_playback, &MeetingPlaybackModel::readyChanged, this,
            &MeetingPageModel::applyPendingSearchSeek);
}

MeetingPageModel::~MeetingPageModel()
{
    // Nothing that finishes later may reach the models: drop the download before they go.
    m_downloads->cancel();
}

void MeetingPageModel::setApi(APIClient *api)
{
    m_api = api;
    m_model->setApi(api);
    m_prep->setApi(api);
    m_playback->setApi(api);
    m_downloads->setApi(api);
}

void MeetingPageModel::setSession(AuthManager *session)
{
    m_session = session;
    m_model->setSession(session);
    m_prep->setAuth(session);
}

void MeetingPageModel::setTeamId(const QString &teamId)
{
    m_teamId = teamId;
    m_model->setTeamId(teamId);
}

QString MeetingPageModel::teamId() const
{
    if (m_session && m_session->activeTeamId())
        return *m_session->activeTeamId();
    return m_teamId;
}

void MeetingPageModel::setNavigator(Navigator *navigator)
{
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = navigator;
    if (navigator)
        connect(navigator, &Navigator::pendingSearchSeekChanged, this,
                &MeetingPageModel::applyPendingSearchSeek);
    applyPendingSearchSeek();
}

void MeetingPageModel::applyPendingSearchSeek()
{
    // The time waits until the recording can seek; taking it earlier would lose it.
    if (!m_navigator || !m_playback->ready() || !m_navigator->pendingSearchSeek())
        return;
    if (const std::optional<double> seconds = m_navigator->takePendingSearchSeek())
        m_playback->seek(*seconds);
}

UserDefaults &MeetingPageModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void MeetingPageModel::setDefaults(UserDefaults *defaults)
{
    m_defaults = defaults;
    Q_EMIT preferencesChanged();
}

bool MeetingPageModel::insightsCollapsed() const
{
    return defaults().boolean(u"meetingInsightsCollapsed"_s).value_or(false);
}

void MeetingPageModel::setInsightsCollapsed(bool collapsed)
{
    if (collapsed == insightsCollapsed())
        return;
    defaults().setValue(u"meetingInsightsCollapsed"_s, collapsed);
    Q_EMIT preferencesChanged();
}

bool MeetingPageModel::showVideo() const
{
    return defaults().boolean(u"meetingShowVideo"_s).value_or(true);
}

void MeetingPageModel::setShowVideo(bool show)
{
    if (show == showVideo())
        return;
    defaults().setValue(u"meetingShowVideo"_s, show);
    Q_EMIT preferencesChanged();
}

QString MeetingPageModel::storedNotesScope() const
{
    const QString scope = defaults().string(u"notesScope"_s).value_or(u"shared"_s);
    return scope == u"personal"_s ? scope : u"shared"_s;
}

void MeetingPageModel::setStoredNotesScope(const QString &scope)
{
    if ((scope != u"shared"_s && scope != u"personal"_s) || scope == storedNotesScope())
        return;
    defaults().setValue(u"notesScope"_s, scope);
    Q_EMIT preferencesChanged();
}

void MeetingPageModel::open(const Review &review)
{
    m_review = review;
    m_model->setReview(review);
    m_model->load();
    m_prep->setScopeName(storedNotesScope());
    if (m_session)
        m_prep->open(review.uriId);
}

void MeetingPageModel::leave()
{
    m_model->stop();
    m_prep->stopLiveUpdates();
    m_playback->unload();
    m_downloads->cancel();
    m_prep->requestSave();
}

void MeetingPageModel::setMainTab(const QString &tab)
{
    if ((tab != u"summary"_s && tab != u"prep"_s) || tab == m_mainTab)
        return;
    m_mainTab = tab;
    Q_EMIT viewStateChanged();
}

void MeetingPageModel::setTranscriptTab(const QString &tab)
{
    if ((tab != u"transcript"_s && tab != u"highlights"_s) || tab == m_transcriptTab)
        return;
    m_transcriptTab = tab;
    Q_EMIT viewStateChanged();
}

void MeetingPageModel::setLeftFraction(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    fraction = std::clamp(fraction, 0.3, 0.7);
    if (qFuzzyCompare(fraction, m_leftFraction))
        return;
    m_leftFraction = fraction;
    Q_EMIT viewStateChanged();
}

void MeetingPageModel::setShowDownloadDialog(bool show)
{
    if (show == m_showDownloadDialog)
        return;
    m_showDownloadDialog = show;
    Q_EMIT viewStateChanged();
}

std::optional<RecordingSelection> MeetingPageModel::currentSelection() const
{
    if (!m_model->hasDetail())
        return std::nullopt;
    return m_model->recordingSelection();
}

void MeetingPageModel::selectionMayHaveChanged()
{
    std::optional<RecordingSelection> selection = currentSelection();
    if (selection == m_lastSelection)
        return;
    const bool anotherRecording =
        !m_lastSelection || !selection ||
        m_lastSelection->playbackIdentity() != selection->playbackIdentity();
    m_lastSelection = std::move(selection);
    m_downloads->cancelRecordingDownload();
    m_playback->selectionChanged();
    // The player follows the recording the selection names: another recording (or version)
    // stops the load under way and starts one for the new choice.
    if (anotherRecording && m_lastSelection && m_model->hasDetail()) {
        m_playback->cancelLoad();
        const ReviewDetail detail = *m_model->detail();
        const RecordingSelection chosen = *m_lastSelection;
        m_playback->load(detail, chosen, [model = QPointer<MeetingDetailModel>(m_model)] {
            return model && model->hasDetail() ? std::optional(model->recordingSelection())
                                               : std::nullopt;
        });
    }
}

bool MeetingPageModel::canDownload(const QString &kind) const
{
    const std::optional<DownloadKind> k = downloadKindFromRawValue(kind);
    if (!k || !m_model->hasDetail())
        return false;
    return MeetingExportRules::fileFor(*m_model->detail(), currentSelection(), *k).has_value();
}

QString MeetingPageModel::suggestedFileName(const QString &kind) const
{
    const std::optional<DownloadKind> k = downloadKindFromRawValue(kind);
    if (!k || !m_model->hasDetail())
        return {};
    const std::optional<ReviewDetailFile> file =
        MeetingExportRules::fileFor(*m_model->detail(), currentSelection(), *k);
    return file ? MeetingExportRules::fileName(*m_model->detail(), *file, *k) : QString();
}

bool MeetingPageModel::requestDownload(const QString &kind, const QString &destination)
{
    const std::optional<DownloadKind> k = downloadKindFromRawValue(kind);
    if (!k || !m_model->hasDetail())
        return false;
    const std::optional<ReviewDetailFile> file =
        MeetingExportRules::fileFor(*m_model->detail(), currentSelection(), *k);
    if (!file)
        return false;
    return m_downloads->start(*m_model->detail(), *file, *k, destination);
}

void MeetingPageModel::reprocess()
{
    const QString team = teamId();
    if (team.isEmpty() || m_reprocessing || !m_api || m_review.uriId.isEmpty())
        return;
    m_reprocessing = true;
    Q_EMIT reprocessingChanged();
    runReprocess(team, m_review.uriId);
}

QCoro::Task<void> MeetingPageModel::runReprocess(QString teamId, QString reviewUriId)
{
    QPointer<MeetingPageModel> self(this);
    QPointer<APIClient> api = m_api;
    bool reload = false;
    try {
        co_await api->reprocessReview(teamId, reviewUriId);
        reload = true;
    } catch (...) {
        if (!self)
            co_return;
        const FailureText text = describeFailure(std::current_exception());
        if (!text.isCancelled && !text.isAuthFailure)
            Q_EMIT actionFailed(text.message);
    }
    if (!self)
        co_return;
    if (reload) {
        QPointer<MeetingDetailModel> model = m_model;
        co_await m_model->load();
        if (!self || !model)
            co_return;
    }
    m_reprocessing = false;
    Q_EMIT reprocessingChanged();
}
