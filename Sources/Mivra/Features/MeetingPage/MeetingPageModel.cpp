/*
 * Backs the page of one meeting: it creates the detail, notes, playback, download, title and
 * preference models, hands them the services they need and gathers their signals into its own. A
 * meeting enters through setMeeting(), which opens and loads it once and afterwards takes only
 * newer records of the same meeting. Detail and version changes are compared with the last
 * recording selection, and a difference drives the player, the polling and recording downloads. A
 * download is prepared before the save dialog and checked again after it. leave() stops the work
 * and hands unsaved edits on.
 */
#include "MeetingPageModel.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "API/Models/MeetingRecords.h"
#include "Auth/AuthManager.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingDownloads.h"
#include "MeetingExportRules.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MeetingPageRules.h"
#include "MivraModelText/ModelText.h"
#include "Preferences/Config.h"
#include "UI/Kit/Logic/DownloadDialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The models are children of this object, so they are deleted after its destructor body has run.
// All connections are made before a meeting can arrive, so none of the first load's signals is
// missed.
MeetingPageModel::MeetingPageModel(QObject *parent)
    : QObject(parent), m_model(new MeetingDetailModel(this)), m_prep(new PrepNotesModel(this)),
      m_mentions(new PrepMentionSource(this)), m_playback(new MeetingPlaybackModel(this)),
      m_downloads(new MeetingDownloads(this)),
      m_titleEditor(new MeetingTitleEditor([this] { return m_header.shownTitle; }, this)),
      m_preferences(new MeetingPagePreferences(this)),
      m_reprocessEnabled(Config::reprocessEnabled())
{
    // The recording's player (and the media framework) is made when it first plays.
    m_playback->setPlayerOnDemand(true);
    // The default until setLinkOpener() replaces it.
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_reveal = &MeetingDownloads::revealInFileManager;
    // Takes the copied mark away 1.5 seconds after the copy that set it.
    m_copiedCheck.setSingleShot(true);
    m_copiedCheck.setInterval(1500);
    connect(&m_copiedCheck, &QTimer::timeout, this, [this] {
        m_summaryCopied = false;
        Q_EMIT summaryCopiedChanged();
    });
    // Without a detail there is no selection at all, which is different from a selection that
    // names no recording. The guarded pointer gives the same answer once the model is gone.
    m_downloads->setSelectionSource([model = QPointer<MeetingDetailModel>(m_model)] {
        return model && model->hasDetail() ? std::optional(model->recordingSelection())
                                           : std::nullopt;
    });
    // Slots run in the order they were connected. These come before connectModelSignals(), so the
    // player, the downloads and the Ask status have followed a new detail before meetingChanged
    // tells the page.
    connect(m_model, &MeetingDetailModel::detailChanged, this,
            &MeetingPageModel::selectionMayHaveChanged);
    connect(m_model, &MeetingDetailModel::detailChanged, this,
            &MeetingPageModel::followDetailStatus);
    connect(m_model, &MeetingDetailModel::versionsChanged, this,
            &MeetingPageModel::selectionMayHaveChanged);
    connect(m_downloads, &MeetingDownloads::failed, this, &MeetingPageModel::actionFailed);
    connect(m_downloads, &MeetingDownloads::finished, this, [this](const QString &destination) {
        if (m_reveal)
            m_reveal(destination);
    });
    connect(this, &MeetingPageModel::actionFailed, this, &MeetingPageModel::setErrorLine);
    // The meeting's load and the player can finish in either order, so each of these signals tries
    // the waiting seek again.
    connect(m_playback, &MeetingPlaybackModel::readyChanged, this,
            &MeetingPageModel::applyPendingSearchSeek);
    connect(m_playback, &MeetingPlaybackModel::stateChanged, this,
            &MeetingPageModel::applyPendingSearchSeek);
    connect(m_model, &MeetingDetailModel::loadingChanged, this,
            &MeetingPageModel::applyPendingSearchSeek);
    connectModelSignals();
    // The cast gives null under a plain core application; m_appActive then keeps its initial
    // value.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_appActive = gui->applicationState() == Qt::ApplicationActive;
        connect(
            gui, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setAppActive(state == Qt::ApplicationActive); });
    }
    // Whatever raises meetingChanged also rebuilds the header. No signal has been sent yet at this
    // point, hence the direct call to refreshHeader() below.
    connect(this, &MeetingPageModel::meetingChanged, this, &MeetingPageModel::refreshHeader);
    // Nothing waits for the returned task. It runs on by itself and checks that the page still
    // exists before it touches the title editor.
    connect(m_titleEditor, &MeetingTitleEditor::saveRequested, this,
            [this](const QString &title) { runTitleSave(title); });
    refreshHeader();
    connect(this, &MeetingPageModel::overlayRequested, this, [this] {
        if (m_overlay && !m_review.id.isEmpty())
            m_overlay->showFor(m_review.id);
    });
    // A meeting merged into another: the navigator opens the one it became (the page and the
    // window's address follow it), keeping a time still waiting to be shown for this meeting.
    connect(m_model->loader(), &MeetingDetailLoad::redirected, this,
            [this](const QString &canonicalUriId) {
                if (!m_navigator)
                    return;
                // The waiting time is stored under this meeting's ids, so it is taken with them
                // and passed on with the new address.
                m_navigator->openMergedMeeting(
                    m_meeting.uriId(), canonicalUriId,
                    m_navigator->takePendingSearchSeek(m_meeting.id(), m_meeting.uriId()));
            });
}

void MeetingPageModel::connectModelSignals()
{
    // The list works because these signals all have the same type. A signal of another type needs
    // its own connect, as those of the other models below have.
    for (auto signal :
         {&MeetingDetailModel::detailChanged, &MeetingDetailModel::titleChanged,
          &MeetingDetailModel::styleChanged, &MeetingDetailModel::versionsChanged,
          &MeetingDetailModel::summaryChanged, &MeetingDetailModel::finalSummaryStateChanged,
          &MeetingDetailModel::transcriptChanged, &MeetingDetailModel::loadingChanged,
          &MeetingDetailModel::reviewChanged})
        connect(m_model, signal, this, &MeetingPageModel::meetingChanged);
    connect(m_model->polls(), &MeetingDetailPolls::remoteLiveChanged, this,
            &MeetingPageModel::meetingChanged);
    connect(m_playback, &MeetingPlaybackModel::stateChanged, this,
            &MeetingPageModel::meetingChanged);
    connect(m_playback, &MeetingPlaybackModel::loadedChanged, this,
            &MeetingPageModel::meetingChanged);
    connect(m_preferences, &MeetingPagePreferences::changed, this,
            &MeetingPageModel::meetingChanged);
    connect(m_preferences, &MeetingPagePreferences::changed, this,
            &MeetingPageModel::insightsChanged);
    // The error line shows the newest failure: the load's own, or an action's.
    connect(m_model, &MeetingDetailModel::actionErrorChanged, this,
            [this] { setErrorLine(m_model->actionError()); });
    connect(m_model, &PageModel::errorTextChanged, this,
            [this] { setErrorLine(m_model->errorText()); });
}

// Takes texts from several sources, and the last one wins. An empty text is accepted like any
// other, so it clears the line whoever set it. The same text twice gives one signal.
void MeetingPageModel::setErrorLine(const QString &text)
{
    if (text == m_errorLine)
        return;
    m_errorLine = text;
    Q_EMIT errorLineChanged();
}

void MeetingPageModel::setChrome(WindowChrome *chrome)
{
    if (m_chrome == chrome)
        return;
    m_chrome = chrome;
    Q_EMIT dependenciesChanged();
}

LiveSnapshots *MeetingPageModel::snapshots() const
{
    return m_model->snapshots();
}

void MeetingPageModel::setSnapshots(LiveSnapshots *snapshots)
{
    // The detail model holds the only copy of this pointer, so the comparison goes through it.
    if (m_model->snapshots() == snapshots)
        return;
    m_model->setSnapshots(snapshots);
    Q_EMIT dependenciesChanged();
}

void MeetingPageModel::setLinkOpener(LinkOpener *opener)
{
    if (m_linkOpener == opener)
        return;
    m_linkOpener = opener;
    // The guarded pointer lets the opener be deleted before the page. With a null or deleted
    // opener a link is simply not opened and the result is false.
    m_openUrl = [opener = QPointer<LinkOpener>(opener)](const QUrl &url) {
        return opener && opener->open(url);
    };
    Q_EMIT dependenciesChanged();
}

void MeetingPageModel::setMeeting(const MeetingRecord &meeting)
{
    if (!meeting.isValid())
        return;
    // An empty m_review.id means that no meeting has been set yet; other methods here use the same
    // test.
    if (!m_review.id.isEmpty()) {
        // One page shows one meeting: another one gets another page. The same meeting opened
        // again with a newer service record keeps the page and its state and takes the record
        // (the header's title and badge), without loading anything again.
        if (meeting.id() != m_review.id || !meeting.review() ||
            meeting.review() == m_meeting.review())
            return;
        m_meeting = meeting;
        m_review = MeetingRecords::reviewOf(meeting);
        // The title may differ in the newer record, and the dock holds its own copy of it.
        tellAskDock();
        Q_EMIT dependenciesChanged();
        Q_EMIT meetingChanged();
        return;
    }
    // Set before open() starts the load, because the redirect handler reads the meeting's ids from
    // m_meeting.
    m_meeting = meeting;
    open(MeetingRecords::reviewOf(meeting), meeting.detail());
    Q_EMIT dependenciesChanged();
    Q_EMIT meetingChanged();
}

void MeetingPageModel::setAppActive(bool active)
{
    if (active == m_appActive)
        return;
    m_appActive = active;
    // Before a meeting is set only the flag is kept; open() then applies it to the polls.
    if (!m_review.id.isEmpty())
        m_model->polls()->setFinalAssetPollingPaused(!active);
}

void MeetingPageModel::setCompactWindow(bool compact)
{
    if (compact == m_compactWindow)
        return;
    m_compactWindow = compact;
    // Only the step into a compact window folds the insights. Widening it again leaves them folded
    // until someone opens them.
    if (compact)
        m_preferences->setInsightsCollapsed(true);
    Q_EMIT dependenciesChanged();
}

void MeetingPageModel::setInsightsRoom(bool room)
{
    if (room == m_insightsRoom)
        return;
    m_insightsRoom = room;
    // Opened over the panes for a while: folded back once the page has room, or loses it.
    m_insightsOver = false;
    Q_EMIT insightsChanged();
}

bool MeetingPageModel::insightsOpen() const
{
    // With room beside the panes the preference decides. Without it the insights lie over the
    // panes, and that state is temporary and kept only here.
    return m_insightsRoom ? !m_preferences->insightsCollapsed() : m_insightsOver;
}

bool MeetingPageModel::insightsFitBeside(double width, bool askDockOpen, bool fullscreen) const
{
    // A width that is not a finite number counts as 0.
    return MeetingPageRules::insightsFitBeside(std::isfinite(width) ? width : 0, askDockOpen,
                                               fullscreen);
}

void MeetingPageModel::toggleInsights()
{
    // Here the preference's own changed signal leads to insightsChanged. The temporary state has
    // no such signal, so the other path sends it itself.
    if (m_insightsRoom) {
        m_preferences->setInsightsCollapsed(!m_preferences->insightsCollapsed());
        return;
    }
    m_insightsOver = !m_insightsOver;
    Q_EMIT insightsChanged();
}

MeetingPageModel::~MeetingPageModel()
{
    // The dock can outlive the page, and its handler holds a bare pointer to this object.
    if (m_askDock)
        m_askDock->clearSeekHandler(this);
    // Nothing that finishes later may reach the models: drop the download before they go.
    m_downloads->cancel();
}

// The page keeps the client too, since runReprocess() calls it directly.
void MeetingPageModel::setApi(APIClient *api)
{
    m_api = api;
    m_model->setApi(api);
    if (m_prep)
        m_prep->setApi(api);
    m_mentions->setApi(api);
    m_playback->setApi(api);
    m_downloads->setApi(api);
}

// Passes the session on to the models that need it. The unique connection keeps a repeated call
// with the same session from running the slot twice for each change of workspace.
void MeetingPageModel::setSession(AuthManager *session)
{
    m_session = session;
    m_model->setSession(session);
    if (m_prep)
        m_prep->setAuth(session);
    m_mentions->setAuth(session);
    // The "@" candidates are the active workspace's.
    if (session)
        connect(session, &AuthManager::activeTeamIdChanged, this,
                &MeetingPageModel::loadMentionsIfShown, Qt::UniqueConnection);
    loadMentionsIfShown();
}

// Called when the session, the meeting, the tab or the workspace changes, so whichever condition
// is met last starts the load.
void MeetingPageModel::loadMentionsIfShown()
{
    // Loaded once per workspace, when the notes are on screen.
    if (m_session && m_mainTab == MeetingTab::Notes && !m_review.id.isEmpty())
        m_mentions->load();
}

void MeetingPageModel::setNotesKeeper(NotesSaveKeeper *keeper)
{
    // Kept here as well, because leave() hands the notes over to it.
    m_notesKeeper = keeper;
    if (m_prep)
        m_prep->setKeeper(keeper);
}

void MeetingPageModel::setTranscriptKeeper(TranscriptSaveKeeper *keeper)
{
    m_transcriptKeeper = keeper;
    m_model->transcriptDocument()->setKeeper(keeper);
}

void MeetingPageModel::setSaveKeeper(SaveKeeper *keeper)
{
    m_model->actions()->setSaveKeeper(keeper);
}

void MeetingPageModel::setTeamId(const QString &teamId)
{
    m_teamId = teamId;
    m_model->setTeamId(teamId);
}

QString MeetingPageModel::teamId() const
{
    // The session's active workspace comes before the id set from outside, which serves only while
    // the session names none.
    if (m_session && m_session->activeTeamId())
        return *m_session->activeTeamId();
    return m_teamId;
}

void MeetingPageModel::setNavigator(Navigator *navigator)
{
    // Drops every connection from the old navigator to this page, so its later times cannot
    // trigger a seek here.
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = navigator;
    if (navigator)
        connect(navigator, &Navigator::pendingSearchSeekChanged, this,
                &MeetingPageModel::applyPendingSearchSeek);
    // The navigator may have been holding a time before it was set here, and no signal would come
    // for that one.
    applyPendingSearchSeek();
}

// Tried on each navigator, loading and player signal; it returns early until everything is in
// place. Taking the time removes it from the navigator, so the jump happens once however many
// signals follow.
void MeetingPageModel::applyPendingSearchSeek()
{
    // The time waits for the meeting and, when it has a playable recording, for the player;
    // taking it earlier would lose the seek. Without a playable recording it only scrolls.
    if (!m_navigator || !m_navigator->pendingSearchSeek() || m_review.id.isEmpty() ||
        m_model->loading() || !m_model->hasDetail())
        return;
    // Waits only while a player could still become ready. A failed player, a recording that cannot
    // play or an empty candidate list lets the jump go ahead, and it then only scrolls.
    const RecordingSelection selection = m_model->recordingSelection();
    if (!m_playback->ready() && m_playback->state() != MeetingPlaybackModel::State::Failed &&
        selection.canPlay && !selection.candidates.isEmpty())
        return;
    // Only this meeting's time: a newer opening may have set one for the next page already.
    if (const std::optional<double> seconds =
            m_navigator->takePendingSearchSeek(m_review.id, m_review.uriId))
        jumpToTranscript(*seconds);
}

void MeetingPageModel::jumpToTranscript(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    // A player that is not ready is left alone; the transcript still scrolls.
    if (m_playback->ready())
        m_playback->seek(seconds);
    scrollTranscriptTo(seconds);
}

void MeetingPageModel::scrollTranscriptTo(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    // The target may be empty. It is stored and announced like any other.
    std::optional<QString> target =
        MeetingPageRules::scrollTargetFor(m_model->transcript(), seconds);
    // The pane scrolls on every jump, also to the group it scrolled to last time.
    m_scrollTarget = std::move(target);
    Q_EMIT scrollTargetChanged();
}

void MeetingPageModel::setAskDock(AskDock *dock)
{
    if (dock == m_askDock)
        return;
    // The old dock is released while m_askDock still points to it, since releaseAskDock() works on
    // that pointer.
    if (m_askDock)
        releaseAskDock();
    m_askDock = dock;
    tellAskDock();
    emit dependenciesChanged();
}

void MeetingPageModel::tellAskDock()
{
    if (!m_askDock)
        return;
    // With no meeting address there is nothing to name, so the dock forgets both the handler and
    // the page's meeting.
    if (m_review.uriId.isEmpty()) {
        m_askDock->clearSeekHandler(this);
        m_askDock->setPageMeeting({});
        return;
    }
    // Ask learns which meeting is on screen; its times of this meeting play here. Its title loses
    // only the spaces and tabs at its ends: a line break in it stays.
    const QString title = ModelText::trimSpacesAndTabs(m_review.title.value_or(QString()));
    m_askDock->setPageMeeting(AskPageMeeting{m_review.uriId,
                                             title.isEmpty() ? u"Untitled meeting"_s : title,
                                             m_askStatus, m_review.dateTime()});
    // The handler captures this object directly, so it must be cleared before the page dies.
    // releaseAskDock() and the destructor do that.
    m_askDock->setSeekHandler(this, m_review.uriId,
                              [this](double seconds) { jumpToTranscript(seconds); });
}

// Needs a dock: callers test m_askDock first.
void MeetingPageModel::releaseAskDock()
{
    m_askDock->clearSeekHandler(this);
    // A page opened meanwhile may have named its own meeting already: that one stays.
    if (m_askDock->pageMeetingId() == m_review.uriId)
        m_askDock->setPageMeeting({});
}

// Tells the dock about a status only when it differs from the last one seen. Statuses a, a, b tell
// it twice; a, then no detail, then a again also tells it twice, because losing the detail resets
// the memory.
void MeetingPageModel::followDetailStatus()
{
    if (!m_model->hasDetail()) {
        m_detailStatus.reset(); // nothing to tell; the next detail's status is news again
        return;
    }
    const QString status = ReviewStatuses::rawValue(m_model->detail()->status);
    if (m_detailStatus == status)
        return;
    m_detailStatus = status;
    // Ask answers about a call in progress differently from a finished meeting.
    m_askStatus = status;
    tellAskDock();
}

void MeetingPageModel::setOverlay(MeetingOverlay *overlay)
{
    if (overlay == m_overlay)
        return;
    m_overlay = overlay;
    emit dependenciesChanged();
}

// The signal is sent with or without a dock, so listeners hear of each question.
void MeetingPageModel::ask(const QString &prompt)
{
    if (m_askDock)
        m_askDock->ask(prompt, m_review.uriId);
    emit askRequested(prompt, m_review.uriId);
}

MeetingPaneLayout MeetingPageModel::paneLayout(double width, double leftFraction, bool askDockOpen,
                                               bool fullscreen) const
{
    using Side = MeetingPageRules::PaneLayout::Side;
    if (!std::isfinite(width))
        width = 0;
    // A fraction that is not finite falls back to the divider's stored position, while such a
    // width counts as 0.
    if (!std::isfinite(leftFraction))
        leftFraction = m_leftFraction;
    const MeetingPageRules::PaneLayout layout =
        MeetingPageRules::paneLayout(width, leftFraction, askDockOpen, fullscreen);
    MeetingPaneLayout shown;
    shown.mainWidth = layout.mainWidth;
    // Translates the rules' own side values into the type the page uses; a new side needs a case
    // in both.
    switch (layout.side) {
    case Side::Transcript:
        shown.side = MeetingPaneSide::Transcript;
        break;
    case Side::Rail:
        shown.side = MeetingPaneSide::Rail;
        break;
    case Side::None:
        shown.side = MeetingPaneSide::None;
        break;
    }
    return shown;
}

void MeetingPageModel::dragDivider(double x, double width)
{
    // setLeftFraction() ignores a result that is not finite and keeps the rest within its limits,
    // so no check is needed here.
    setLeftFraction(MeetingPageRules::dragFraction(x, width));
}

void MeetingPageModel::setDefaults(UserDefaults *defaults)
{
    m_preferences->setDefaults(defaults);
}

// The order counts: the review, any detail already fetched and the polling pause are all in place
// before load() starts.
void MeetingPageModel::open(const Review &review,
                            const std::shared_ptr<const ReviewDetail> &fetched)
{
    m_review = review;
    // The review's status serves until a detail brings its own. With m_detailStatus reset, the
    // first detail's status is passed on even if it is the same.
    m_askStatus = ReviewStatuses::rawValue(review.status);
    m_detailStatus.reset();
    m_model->setReview(review);
    tellAskDock();
    if (fetched)
        m_model->loader()->setFetchedDetail(*fetched);
    // If the app became inactive before this meeting was set, setAppActive() had no meeting to
    // pause, so the pause is made up for here.
    if (!m_appActive)
        m_model->polls()->setFinalAssetPollingPaused(true);
    m_model->loader()->load();
    if (!m_prep)
        return;
    m_prep->setScopeName(m_preferences->notesScope());
    // Notes open only if a session is already there. setSession() does not make this call later,
    // so it has to come before setMeeting().
    if (m_session)
        m_prep->open(review.uriId);
    loadMentionsIfShown();
}

void MeetingPageModel::leave()
{
    // Done while m_review still names this meeting, because the release compares the dock's
    // meeting with it.
    if (m_askDock)
        releaseAskDock();
    m_prepared.reset();
    m_model->stop();
    m_playback->unload();
    m_downloads->cancel();
    // Transcript edits still on their way (or refused and waiting for Retry) outlive the page in
    // the same way.
    if (m_transcriptKeeper)
        m_transcriptKeeper->keep(m_model->transcriptDocument());
    if (!m_prep)
        return;
    // Live updates end before the notes are handed over or saved.
    m_prep->stopLiveUpdates();
    // What was typed in the last moments (or waits for a retry) must not die with the page: the
    // keeper, which lives as long as the program, saves it.
    if (m_notesKeeper)
        m_notesKeeper->keep(m_prep);
    else if (const std::optional<QString> id = m_prep->loadedReviewId(); id && m_prep->isDirty())
        m_prep->flush(*id);
}

void MeetingPageModel::setMainTab(MeetingTab::Value tab)
{
    if (tab == m_mainTab)
        return;
    // Stored before loadMentionsIfShown(), which reads the tab.
    m_mainTab = tab;
    loadMentionsIfShown();
    Q_EMIT viewStateChanged();
}

void MeetingPageModel::setTranscriptTab(TranscriptTab::Value tab)
{
    if (tab == m_transcriptTab)
        return;
    m_transcriptTab = tab;
    Q_EMIT viewStateChanged();
}

void MeetingPageModel::setLeftFraction(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    // Clamped before the comparison, so dragging on past a limit stays silent: 0.8 and then 0.9
    // both become 0.7, and the second changes nothing. Values of at least 0.3 also suit
    // qFuzzyCompare, which is of no use near zero.
    fraction = std::clamp(fraction, 0.3, 0.7);
    if (qFuzzyCompare(fraction, m_leftFraction))
        return;
    m_leftFraction = fraction;
    Q_EMIT viewStateChanged();
}

// Empty while there is no detail, so a change from no detail to a detail counts as a change of
// selection.
std::optional<RecordingSelection> MeetingPageModel::currentSelection() const
{
    if (!m_model->hasDetail())
        return std::nullopt;
    return m_model->recordingSelection();
}

// Compares twice. A difference in any field ends a recording download and tells the player; only a
// different playback identity, or a selection appearing or vanishing, counts as another recording
// and can start a new load.
void MeetingPageModel::selectionMayHaveChanged()
{
    std::optional<RecordingSelection> selection = currentSelection();
    if (selection == m_lastSelection)
        return;
    const bool anotherRecording =
        !m_lastSelection || !selection ||
        m_lastSelection->playbackIdentity() != selection->playbackIdentity();
    // From here m_lastSelection is the new selection, so the comparison with the old one has to be
    // finished above.
    m_lastSelection = std::move(selection);
    // The same strict rule as MeetingExportRules::requestIsCurrent: a recording download does not
    // survive a change in any field. Other kinds do not depend on the selection.
    m_downloads->cancelRecordingDownload();
    m_playback->selectionChanged();
    // Another recording or version may still be processing, or no longer be: the final poll
    // follows it.
    if (!m_review.id.isEmpty())
        m_model->polls()->refreshRecordingAvailability();
    // The player follows the recording the selection names: another recording (or version)
    // stops the load under way and starts one for the new choice.
    if (anotherRecording && m_lastSelection && m_model->hasDetail()) {
        m_playback->cancelLoad();
        const ReviewDetail detail = *m_model->detail();
        const RecordingSelection chosen = *m_lastSelection;
        // Gets the choice made now and a way to ask for the selection later, when it may already
        // be another one.
        m_playback->load(detail, chosen, [model = QPointer<MeetingDetailModel>(m_model)] {
            return model && model->hasDetail() ? std::optional(model->recordingSelection())
                                               : std::nullopt;
        });
    }
}

// An unknown kind gives false. prepareDownload() asks for more: an upload id on the file and no
// other download running.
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
    // No time zone is passed, so the date in the name follows the system's zone.
    return file ? MeetingExportRules::fileName(*m_model->detail(), *file, *k) : QString();
}

QString MeetingPageModel::prepareDownload(const QString &kind)
{
    // Cleared first, so a refused attempt leaves nothing behind from an earlier dialog.
    m_prepared.reset();
    const std::optional<DownloadKind> k = downloadKindFromRawValue(kind);
    if (!k || !m_model->hasDetail() || m_downloads->downloadingKind())
        return {};
    const std::optional<ReviewDetailFile> file =
        MeetingExportRules::fileFor(*m_model->detail(), currentSelection(), *k);
    if (!file || !file->uploadId)
        return {};
    // Only a recording remembers the selection. Without one, a transcript or summary stays valid
    // when another recording is chosen while the dialog is open.
    const bool recording = *k == DownloadKind::video || *k == DownloadKind::audio;
    m_prepared = PreparedDownload{*k, file->id, recording ? currentSelection() : std::nullopt};
    return MeetingExportRules::fileName(*m_model->detail(), *file, *k);
}

// Looks the file up afresh, because the detail can change while the save dialog is open. If the
// dialog was opened for file 1 and the lookup now gives file 2, the request is refused.
bool MeetingPageModel::requestDownload(const QString &kind, const QString &destination)
{
    const std::optional<DownloadKind> k = downloadKindFromRawValue(kind);
    // Taken out before any check, so a preparation serves one request, even one that is refused.
    const std::optional<PreparedDownload> prepared = std::exchange(m_prepared, std::nullopt);
    if (!k || !m_model->hasDetail() || destination.isEmpty())
        return false;
    const std::optional<ReviewDetailFile> file =
        MeetingExportRules::fileFor(*m_model->detail(), currentSelection(), *k);
    if (!file)
        return false;
    // After the save dialog: the file and, for a recording, the selection must be the ones it
    // was opened for.
    if (prepared && (prepared->kind != *k || prepared->fileId != file->id ||
                     (prepared->selection && prepared->selection != currentSelection())))
        return false;
    return m_downloads->start(*m_model->detail(), *file, *k, destination);
}

MeetingDownloadTypes MeetingPageModel::downloadFileTypes() const
{
    MeetingDownloadTypes types;
    if (!m_model->hasDetail())
        return types;
    // Kinds without a file are left unset in the result.
    for (DownloadKind kind : allDownloadKinds()) {
        const std::optional<ReviewDetailFile> file =
            MeetingExportRules::fileFor(*m_model->detail(), currentSelection(), kind);
        if (file)
            types.set(kind, Kit::DownloadDialog::fileType(file->name, kind));
    }
    return types;
}

QStringList MeetingPageModel::downloadableKinds() const
{
    QStringList kinds;
    // Goes through canDownload(), so this list and the answer for a single kind cannot disagree.
    // The order is that of allDownloadKinds().
    for (DownloadKind kind : allDownloadKinds()) {
        if (canDownload(rawValue(kind)))
            kinds << rawValue(kind);
    }
    return kinds;
}

QUrl MeetingPageModel::downloadFolder() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The system may name no download folder, or one that does not exist; the home folder stands
    // in for both.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QUrl MeetingPageModel::downloadTarget(const QString &name) const
{
    // Only joins folder and name; it does not look whether such a file exists already.
    return QUrl::fromLocalFile(QDir(downloadFolder().toLocalFile()).filePath(name));
}

bool MeetingPageModel::saveDownload(const QString &kind, const QUrl &destination)
{
    if (!destination.isLocalFile()) {
        // requestDownload() is not reached on this path, so the preparation has to be dropped
        // here.
        m_prepared.reset();
        return false;
    }
    return requestDownload(kind, destination.toLocalFile());
}

void MeetingPageModel::reprocess()
{
    const QString team = teamId();
    if (team.isEmpty() || m_reprocessing || !m_api || m_review.uriId.isEmpty())
        return;
    // Set before the task starts, so a second call returns at the guard above until the first has
    // ended.
    m_reprocessing = true;
    Q_EMIT reprocessingChanged();
    runReprocess(team, m_review.uriId);
}

// The ids are taken by value: the caller does not wait, and references would dangle after the
// first suspension.
QCoro::Task<void> MeetingPageModel::runReprocess(QString teamId, QString reviewUriId)
{
    QPointer<MeetingPageModel> self(this);
    QPointer<APIClient> api = m_api;
    // Carries success out of the try block. The reload runs outside it, so a failing load is not
    // reported as a failed reprocess.
    bool reload = false;
    try {
        co_await api->meetings().reprocessReview(teamId, reviewUriId);
        reload = true;
    } catch (...) {
        // The page may have gone while the request ran, and sending its signal would then touch a
        // deleted object.
        if (!self)
            co_return;
        // A refusal, for the session too, is reported like any other failure.
        const FailureText text = describeFailure(std::current_exception());
        // A cancelled request ends quietly, with no error line.
        if (!text.isCancelled)
            Q_EMIT actionFailed(text.message);
    }
    // The success path has not checked for the page yet, and a slot that heard actionFailed may
    // have closed it.
    if (!self)
        co_return;
    if (reload) {
        QPointer<MeetingDetailModel> model = m_model;
        // The page stays marked as reprocessing until the reload has ended too, not just the
        // request.
        co_await m_model->loader()->load();
        if (!self || !model)
            co_return;
    }
    // Reached after a failure as well, so the action can be tried again.
    m_reprocessing = false;
    Q_EMIT reprocessingChanged();
}
