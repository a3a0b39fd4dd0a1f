// The meeting page's header, toolbar and More menu: what they show and what their controls do.
// Every control that leaves the page (back, calendar, action items, a deleted meeting) does so as
// its last step, since the page and this model go away with it.

#include "MeetingPageModel.h"

#include "Contracts/MeetingPanelTarget.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingPageRules.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "MivraMeetingSettings/RecordingAvailability.h"
#include "Preferences/Config.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

// ---- Header

void MeetingPageModel::refreshHeader()
{
    MeetingHeader header =
        MeetingPageRules::header(m_review, m_model->detail(), m_model->editedTitle());
    header.showOverlayButton = m_model->polls()->isRemoteLive();
    if (header == m_header)
        return;
    m_header = std::move(header);
    Q_EMIT headerChanged();
}

QCoro::Task<void> MeetingPageModel::runTitleSave(QString title)
{
    QPointer<MeetingPageModel> self(this);
    QPointer<MeetingDetailModel> model = m_model;
    const bool saved = co_await model->actions()->updateTitle(title);
    if (!self)
        co_return;
    m_titleEditor->finishSave(saved);
}

void MeetingPageModel::goBack()
{
    if (m_navigator)
        m_navigator->goBack();
}

void MeetingPageModel::openOnWeb()
{
    if (!m_review.uriId.isEmpty())
        openExternal(MeetingDisplay::meetingWebUrl(Config::dashboardURL(), m_review.uriId));
}

void MeetingPageModel::openCalendar()
{
    if (m_navigator)
        m_navigator->select(Section::Calendar);
}

bool MeetingPageModel::openExternal(const QUrl &url) const
{
    const std::optional<QUrl> checked = MeetingPageRules::externalUrl(url.toString());
    return checked && m_openUrl && m_openUrl(*checked);
}

// ---- Toolbar

void MeetingPageModel::openActionItems()
{
    if (!m_navigator)
        return;
    m_navigator->openActionItems(m_review.id);
}

void MeetingPageModel::join()
{
    if (const std::optional<QUrl> url = MeetingPageRules::joinUrl(m_review, m_model->detail()))
        openExternal(*url);
}

bool MeetingPageModel::copySummary()
{
    const std::optional<QString> text = MeetingPageRules::summaryText(m_model->summary());
    if (!text)
        return false;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(*text);
    }
    // A copy during the check's time leaves the check's end where the first copy set it.
    if (!m_summaryCopied) {
        m_summaryCopied = true;
        m_copiedCheck.start();
        Q_EMIT summaryCopiedChanged();
    }
    return true;
}

void MeetingPageModel::openMeetingSettings()
{
    if (!m_chrome || m_review.uriId.isEmpty())
        return;
    // The panel outlives the page: a change it reports after the page closed reaches nothing.
    const MeetingPanelTarget target = MeetingPanelTarget::make(
        m_review.uriId, QVariant(), [model = QPointer<MeetingDetailModel>(m_model)] {
            if (model)
                model->loader()->reloadMeetingSettings();
        });
    m_chrome->setMeetingPanel(QVariant::fromValue(target));
}

// ---- More menu

void MeetingPageModel::deleteMeeting()
{
    if (m_deleting)
        return;
    m_deleting = true;
    Q_EMIT viewStateChanged();
    runDelete();
}

QCoro::Task<void> MeetingPageModel::runDelete()
{
    QPointer<MeetingPageModel> self(this);
    QPointer<MeetingDetailModel> model = m_model;
    const bool deleted = co_await model->actions()->deleteMeeting();
    if (!self)
        co_return;
    m_deleting = false;
    Q_EMIT viewStateChanged();
    // Last: going back takes the page, and this model, away.
    if (deleted && m_navigator)
        m_navigator->goBack();
}

// ---- Main pane

MeetingPageRules::RecordingRows MeetingPageModel::recordingRows() const
{
    if (!m_model->hasDetail())
        return {};
    using State = MeetingPlaybackModel::State;
    const RecordingSelection selection = m_model->recordingSelection();
    return MeetingPageRules::recordingRows(
        selection.availability, selection.selectedFile && selection.selectedFile->isVideo,
        selection.canPlay, showVideo(),
        m_playback->state() == State::Loading || m_playback->state() == State::Ready);
}

QString MeetingPageModel::recordingNotice() const
{
    return recordingRows().notice;
}

bool MeetingPageModel::showVideoRow() const
{
    return recordingRows().videoRow;
}

bool MeetingPageModel::showPlaybackBar() const
{
    return recordingRows().playbackBar;
}
