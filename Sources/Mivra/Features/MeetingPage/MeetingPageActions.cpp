// The meeting page's header, toolbar and More menu: what they show and what their controls do.
// Every control that leaves the page (back, calendar, action items, a deleted meeting) does so as
// its last step, since the page and this model go away with it.

#include "MeetingPageModel.h"

#include "Contracts/MeetingPanelTarget.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"
#include "Look/Colors.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingPageRules.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "Preferences/Config.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

// ---- Header

ReviewStatus MeetingPageModel::status() const
{
    return m_model->hasDetail() ? m_model->detail()->status : m_review.status;
}

QString MeetingPageModel::breadcrumbTitle() const
{
    return m_review.displayTitle();
}

std::optional<QDateTime> MeetingPageModel::shownDate() const
{
    std::optional<QDateTime> date = m_model->hasDetail() ? m_model->detail()->date() : std::nullopt;
    return date ? date : m_review.date();
}

QString MeetingPageModel::titlePrefix() const
{
    return MeetingPageRules::titlePrefix(shownDate().value_or(QDateTime::currentDateTime()));
}

QString MeetingPageModel::shownTitle() const
{
    std::optional<QString> current;
    if (m_model->editedTitle())
        current = m_model->editedTitle();
    else if (m_model->hasDetail() && m_model->detail()->title)
        current = m_model->detail()->title;
    return MeetingPageRules::shownTitle(current, m_review.title);
}

std::optional<Person> MeetingPageModel::owner() const
{
    if (m_model->hasDetail() && m_model->detail()->owner)
        return m_model->detail()->owner;
    return m_review.owner;
}

QString MeetingPageModel::ownerName() const
{
    const std::optional<Person> person = owner();
    return person ? person->displayName() : QString();
}

QString MeetingPageModel::ownerInitials() const
{
    const std::optional<Person> person = owner();
    return person ? Look::initialsFor(person->firstName.value_or(QString()),
                                      person->lastName.value_or(QString()),
                                      person->email.value_or(QString()))
                  : QString();
}

QString MeetingPageModel::ownerPictureUrl() const
{
    const std::optional<Person> person = owner();
    return person ? person->pictureUrl.value_or(QString()) : QString();
}

QDateTime MeetingPageModel::meetingDate() const
{
    return shownDate().value_or(QDateTime());
}

QString MeetingPageModel::meetingDateText() const
{
    const QDateTime date = meetingDate().toLocalTime();
    if (!date.isValid())
        return {};
    return MeetingPageRules::metaDate(date, QLocale());
}

QString MeetingPageModel::recordedBy() const
{
    std::optional<QString> label;
    if (m_model->hasDetail()) {
        const ReviewDetail &d = *m_model->detail();
        label = recordedByLabel(d.captures, d.recordedVia, d.owner);
    }
    if (!label)
        label = recordedByLabel(m_review.captures, m_review.recordedVia, m_review.owner);
    return label.value_or(QString());
}

bool MeetingPageModel::fromExtension() const
{
    const std::optional<QString> via = m_model->hasDetail() && m_model->detail()->recordedVia
                                           ? m_model->detail()->recordedVia
                                           : m_review.recordedVia;
    return via == u"extension"_s;
}

void MeetingPageModel::refreshHeader()
{
    MeetingHeader header;
    header.breadcrumbTitle = breadcrumbTitle();
    header.isPrivate = isPrivate();
    header.titlePrefix = titlePrefix();
    header.shownTitle = shownTitle();
    header.hasOwner = hasOwner();
    header.ownerName = ownerName();
    header.ownerInitials = ownerInitials();
    header.ownerPictureUrl = ownerPictureUrl();
    header.meetingDateText = meetingDateText();
    header.recordedBy = recordedBy();
    header.fromExtension = fromExtension();
    header.showJoinButton = showJoinButton();
    header.showOverlayButton = showOverlayButton();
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

std::optional<QUrl> MeetingPageModel::joinUrl() const
{
    const std::optional<QString> detailLink =
        m_model->hasDetail() ? m_model->detail()->callUrl : std::nullopt;
    return MeetingPageRules::joinUrl(detailLink, m_review.callUrl, status());
}

bool MeetingPageModel::showJoinButton() const
{
    return joinUrl().has_value();
}

bool MeetingPageModel::showOverlayButton() const
{
    return m_model->polls()->isRemoteLive();
}

void MeetingPageModel::openActionItems()
{
    if (!m_navigator)
        return;
    m_navigator->openActionItems(m_review.id);
}

void MeetingPageModel::join()
{
    if (const std::optional<QUrl> url = joinUrl())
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

QString MeetingPageModel::recordingNotice() const
{
    if (!m_model->hasDetail())
        return {};
    const std::optional<RecordingAvailability> availability =
        m_model->recordingSelection().availability;
    if (availability == RecordingAvailability::processing)
        return u"Recording will be available soon."_s;
    if (availability == RecordingAvailability::failed)
        return u"Recording processing failed."_s;
    return {};
}

bool MeetingPageModel::showVideoRow() const
{
    if (!m_model->hasDetail() || !showVideo())
        return false;
    const RecordingSelection selection = m_model->recordingSelection();
    return selection.availability != RecordingAvailability::processing &&
           selection.availability != RecordingAvailability::failed && selection.selectedFile &&
           selection.selectedFile->isVideo;
}

bool MeetingPageModel::showPlaybackBar() const
{
    using State = MeetingPlaybackModel::State;
    return m_model->hasDetail() && m_model->recordingSelection().canPlay &&
           (m_playback->state() == State::Loading || m_playback->state() == State::Ready);
}
