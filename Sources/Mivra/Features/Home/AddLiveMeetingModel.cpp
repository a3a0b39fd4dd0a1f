/*
 * Holds the state of a form that sends a notetaker into a live call, and turns it into one API
 * request. The setters store a value and emit `changed`, on which the view reads the properties
 * again and the day grid is refilled. The date lives twice, as the typed text and as the last
 * valid date-time, with a flag telling whether the two agree. `start` has to run when the form
 * appears, since the constructor neither loads the roster nor starts the rotating example links.
 * Two coroutines, `loadRoster` and `send`, talk to the server and check after each wait that the
 * model still exists.
 */
#include "AddLiveMeetingModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/MeetingsApi.h"
#include "Auth/AuthManager.h"
#include "MivraMeetingSettings/MeetingLanguages.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QLocale>

namespace {

// Writes and parses the date field alike, so text made from a date reads back to the same minute.
// `stepCallAt` relies on the fixed width of its parts.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// Example links, one per call service; the hosts are the services' public meeting hosts.
const QStringList &linkPlaceholders()
{
    // The timer in the constructor wraps its index at 3, so the number of links here and that 3
    // have to change together.
    static const QStringList links{
        QStringLiteral("https://meet.google.com/[meeting-code]"),
        QStringLiteral("https://teams.microsoft.com/l/meetup-join/[meeting-id]"),
        QStringLiteral("https://[subdomain].zoom.us/j/[meeting-id]?pwd=[passcode]"),
    };
    return links;
}

Kit::Choice option(const QString &value, const QString &label)
{
    return {value, label};
}

QString visibilityText(MeetingVisibility visibility)
{
    return label(visibility) + QStringLiteral(" \u2014 ") + caption(visibility);
}

} // namespace

AddLiveMeetingModel::AddLiveMeetingModel(QObject *parent) : ScreenModel(parent)
{
    // Some properties derive from the active workspace and the signed-in user, such as the
    // recording labels and the selectable members, so a change there has to make the view read
    // them again.
    connect(this, &ScreenModel::dependenciesChanged, this, &AddLiveMeetingModel::changed);
    const auto showDays = [this] {
        m_days->show(m_shownMonth, m_callAt.toLocalTime().date(), QDate::currentDate());
    };
    // The grid depends on the shown month, announced by `calendarChanged`, and on the chosen day,
    // announced by `changed`, so it listens to both.
    connect(this, &AddLiveMeetingModel::calendarChanged, this, showDays);
    connect(this, &AddLiveMeetingModel::changed, this, showDays);
    m_callAtText = m_callAt.toString(kDateFormat);
    // Comes after the connections above, because the `calendarChanged` it emits gives the grid its
    // first fill.
    showCallAtMonth();
    m_placeholderTimer.setInterval(3000);
    connect(&m_placeholderTimer, &QTimer::timeout, this, [this] {
        m_placeholderIndex = (m_placeholderIndex + 1) % 3;
        emit placeholderChanged();
    });
}

QString AddLiveMeetingModel::callAtText() const
{
    return m_callAtText;
}

void AddLiveMeetingModel::setCallAtText(const QString &text)
{
    // The field writing back its own text must not parse again: the text has no seconds, so a
    // start at 14:30:45 would drop to 14:30:00.
    if (text == m_callAtText)
        return;
    m_callAtText = text;
    // Trimmed for parsing only; the field keeps what was typed. Text that does not parse leaves
    // `m_callAt` at the last valid date, from which stepping and day picking go on.
    const QDateTime at = QDateTime::fromString(text.trimmed(), kDateFormat);
    m_callAtValid = at.isValid();
    if (m_callAtValid)
        m_callAt = at;
    emit changed();
}

void AddLiveMeetingModel::setCallAt(const QDateTime &at)
{
    m_callAt = at;
    m_callAtText = at.toLocalTime().toString(kDateFormat);
    m_callAtValid = true;
    emit changed();
}

void AddLiveMeetingModel::stepCallAt(int position, int delta)
{
    // The text's parts: yyyy (0-3), MM (5-6), dd (8-9), HH (11-12), mm (14-15); a caret just
    // after a part or on its separator belongs to the part before.
    const QDateTime at = m_callAt.toLocalTime();
    // With "2025-01-31 23:30", a caret at 6 and a delta of 1 gives 2025-02-28, as Qt clamps the
    // day to the month's end; a caret at 12 gives 2025-02-01 00:30, the hour carrying into the
    // next day.
    QDateTime stepped;
    if (position <= 4)
        stepped = at.addYears(delta);
    else if (position <= 7)
        stepped = at.addMonths(delta);
    else if (position <= 10)
        stepped = at.addDays(delta);
    else if (position <= 13)
        stepped = at.addSecs(qint64(delta) * 3600);
    else
        stepped = at.addSecs(qint64(delta) * 60);
    if (stepped.isValid())
        setCallAt(stepped);
}

QString AddLiveMeetingModel::shownMonthLabel() const
{
    return QLocale().toString(m_shownMonth, QStringLiteral("MMMM yyyy"));
}

void AddLiveMeetingModel::showCallAtMonth()
{
    const QDate day = m_callAt.toLocalTime().date();
    m_shownMonth = QDate(day.year(), day.month(), 1);
    emit calendarChanged();
}

void AddLiveMeetingModel::shiftShownMonth(int months)
{
    // The shown month is kept as its first day, so adding months never clamps, and going forward
    // and back returns to the same date.
    m_shownMonth = m_shownMonth.addMonths(months);
    emit calendarChanged();
}

void AddLiveMeetingModel::pickDay(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    // Takes the time from the last valid date and rewrites the text, so picking a day also mends a
    // field that did not parse.
    setCallAt(QDateTime(date, m_callAt.toLocalTime().time()));
    // A day from a neighbouring month turns the page: picking April 1 in the March grid shows
    // April.
    m_shownMonth = QDate(year, month, 1);
    emit calendarChanged();
}

void AddLiveMeetingModel::pickShownDay(int row)
{
    const QDate day = m_days->dateAt(row);
    if (day.isValid())
        pickDay(day.year(), day.month(), day.day());
}

void AddLiveMeetingModel::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    emit changed();
}

QString AddLiveMeetingModel::recordingMode() const
{
    return rawValue(allMeetingRecordingModes().at(m_recordingMode));
}

void AddLiveMeetingModel::setRecordingMode(const QString &raw)
{
    const auto mode = meetingRecordingModeFromRawValue(raw);
    if (!mode)
        return;
    // Stored as an index that other methods pass to `at()`, so the list must contain each mode the
    // parser accepts and keep its order.
    m_recordingMode = int(allMeetingRecordingModes().indexOf(*mode));
    emit changed();
}

void AddLiveMeetingModel::setSummaryStyle(const QString &style)
{
    if (style == m_style)
        return;
    m_style = style;
    emit changed();
}

QString AddLiveMeetingModel::visibility() const
{
    return rawValue(m_private ? MeetingVisibility::private_ : MeetingVisibility::team);
}

void AddLiveMeetingModel::setVisibility(const QString &raw)
{
    const auto visibility = meetingVisibilityFromRawValue(raw);
    if (!visibility)
        return;
    m_private = *visibility == MeetingVisibility::private_;
    // Back to the team forgets the chosen viewers.
    if (!m_private)
        m_viewerIds.clear();
    emit changed();
}

bool AddLiveMeetingModel::teamRecordVideo() const
{
    const std::optional<Team> team = activeTeam();
    // Without an active workspace the labels read as if video were recorded.
    return team ? team->recordVideo : true;
}

QList<Kit::Choice> AddLiveMeetingModel::recordingOptions() const
{
    QList<Kit::Choice> options;
    for (MeetingRecordingMode mode : allMeetingRecordingModes())
        options << option(rawValue(mode), label(mode, teamRecordVideo()));
    return options;
}

QList<Kit::Choice> AddLiveMeetingModel::styleOptions() const
{
    QList<Kit::Choice> options;
    for (const MeetingSummaryStyles::Option &style : MeetingSummaryStyles::all())
        options << option(style.value, style.label);
    return options;
}

QList<Kit::Choice> AddLiveMeetingModel::languageOptions() const
{
    QList<Kit::Choice> options;
    for (const MeetingLanguages::Language &language : MeetingLanguages::all())
        options << option(language.code, language.label);
    return options;
}

QList<Kit::Choice> AddLiveMeetingModel::visibilityOptions() const
{
    QList<Kit::Choice> options;
    for (MeetingVisibility visibility : allMeetingVisibilities())
        options << option(rawValue(visibility), visibilityText(visibility));
    return options;
}

QString AddLiveMeetingModel::recordingLabel() const
{
    return label(allMeetingRecordingModes().at(m_recordingMode), teamRecordVideo());
}

QString AddLiveMeetingModel::styleLabel() const
{
    for (const MeetingSummaryStyles::Option &style : MeetingSummaryStyles::all()) {
        if (style.value == m_style)
            return style.label;
    }
    // A style value that is not in the list shows this label, while `m_style` stays as it was set.
    return QStringLiteral("General Summary");
}

QString AddLiveMeetingModel::languageLabel() const
{
    return MeetingLanguages::label(m_language);
}

QString AddLiveMeetingModel::visibilityLabel() const
{
    return visibilityText(m_private ? MeetingVisibility::private_ : MeetingVisibility::team);
}

QString AddLiveMeetingModel::memberName(const QString &id) const
{
    for (const TeamMemberUser &member : m_members) {
        if (member.id != id)
            continue;
        QStringList parts;
        if (member.firstName)
            parts << *member.firstName;
        if (member.lastName)
            parts << *member.lastName;
        const QString joined = parts.join(u' ');
        if (!joined.isEmpty())
            return joined;
        return member.email.value_or(id);
    }
    // An id the roster does not hold, as while it loads or after it failed, is shown as it is.
    return id;
}

QList<Kit::Choice> AddLiveMeetingModel::viewers() const
{
    QList<Kit::Choice> rows;
    for (const QString &id : m_viewerIds)
        rows << option(id, memberName(id));
    return rows;
}

QStringList AddLiveMeetingModel::selectableIds() const
{
    QStringList memberIds;
    for (const TeamMemberUser &member : m_members)
        memberIds << member.id;
    QStringList participants;
    if (auth() && auth()->user())
        participants << auth()->user()->id;
    return MeetingViewerSelection::selectable(memberIds, participants, m_viewerIds);
}

QList<Kit::Choice> AddLiveMeetingModel::selectableMembers() const
{
    QList<Kit::Choice> rows;
    for (const QString &id : selectableIds())
        rows << option(id, memberName(id));
    return rows;
}

QString AddLiveMeetingModel::pickerLabel() const
{
    // The status crosses over by its number, so `RosterStatus` and `MeetingViewerRosterStatus`
    // must list their states in the same order.
    return MeetingViewerPicker::presentation(MeetingViewerRosterStatus(int(m_roster)),
                                             int(selectableIds().size()))
        .label;
}

bool AddLiveMeetingModel::pickerDisabled() const
{
    return m_submitting ||
           MeetingViewerPicker::presentation(MeetingViewerRosterStatus(int(m_roster)),
                                             int(selectableIds().size()))
               .disabled;
}

QString AddLiveMeetingModel::linkPlaceholder() const
{
    return linkPlaceholders().at(m_placeholderIndex);
}

void AddLiveMeetingModel::start()
{
    const std::optional<Team> team = activeTeam();
    // Overwrites the chosen language, so this belongs to the opening of the form. No workspace, or
    // one without a language, gives "en".
    setLanguage(MeetingLanguages::supportedOrEnglish(
        team ? team->language.value_or(QStringLiteral("en")) : QStringLiteral("en")));
    m_placeholderTimer.start();
    // Shown from here on: the roster loads now and again after a workspace switch.
    if (isActive())
        loadTeamMembers();
    else
        setActive(true);
}

void AddLiveMeetingModel::clearData()
{
    // Another workspace: its members are not the old one's, and neither are the chosen viewers.
    m_members.clear();
    m_viewerIds.clear();
    // The rest of the form, such as the name, link and date, outlives the switch of workspace.
    m_roster = RosterStatus::RosterLoading;
    emit changed();
}

void AddLiveMeetingModel::loadTeamMembers()
{
    m_roster = RosterStatus::RosterLoading;
    m_members.clear();
    emit changed();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, and `loadRoster` handles a failed request itself.
    loadRoster();
}

QCoro::Task<void> AddLiveMeetingModel::loadRoster()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api()) {
        m_roster = RosterStatus::RosterFailed;
        emit changed();
        co_return;
    }
    setTeamId(team);
    // The form may close while the request runs; the pointer then reads null. It has to be tested
    // before `applies`, which is a member call.
    QPointer<AddLiveMeetingModel> self(this);
    const Token token = beginLoad();
    try {
        const TeamDetail detail = co_await api()->account().getTeamDetail(team);
        // An answer whose token no longer applies is dropped without touching the roster, so a
        // late reply cannot replace a newer load's members.
        if (!self || !applies(token))
            co_return;
        m_members = detail.users;
        m_roster = RosterStatus::RosterLoaded;
        finishLoad(token, m_members.isEmpty());
    } catch (...) {
        if (!self || !applies(token))
            co_return;
        m_members.clear();
        m_roster = RosterStatus::RosterFailed;
        failLoad(token, std::current_exception());
    }
    emit changed();
}

void AddLiveMeetingModel::addViewer(const QString &id)
{
    // Viewers stay fixed while a request runs, so the list on screen matches what was sent.
    if (m_submitting)
        return;
    m_viewerIds << id;
    emit changed();
}

void AddLiveMeetingModel::removeViewer(const QString &id)
{
    if (m_submitting)
        return;
    m_viewerIds.removeAll(id);
    emit changed();
}

void AddLiveMeetingModel::submit()
{
    // The coroutine runs up to its first wait inside this call, so once the checks pass
    // `m_submitting` is already true when this returns and a second press does nothing.
    send();
}

QCoro::Task<void> AddLiveMeetingModel::send()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api() || m_submitting)
        co_return;
    const QString link = m_link.trimmed();
    if (link.isEmpty()) {
        m_error = QStringLiteral("Paste a meeting link so mivra knows where to join.");
        emit changed();
        co_return;
    }
    // Never the last valid time instead of what the field shows: that may be the moment the sheet
    // opened, and the notetaker would join at once.
    if (!m_callAtValid) {
        m_error = QStringLiteral("Enter the meeting date as year-month-day and hour:minute, or "
                                 "pick it from the calendar.");
        emit changed();
        co_return;
    }
    const QString name = m_name.trimmed();
    // Set before the wait, as it is what turns away a second `send`; both the success and the
    // failure path reset it.
    m_submitting = true;
    m_error.clear();
    emit changed();

    // Worked out once because the request needs it twice: as the raw value and to decide which
    // viewer ids go along.
    const MeetingVisibility visibility =
        m_private ? MeetingVisibility::private_ : MeetingVisibility::team;
    // The title is made before the co_await: g++ releases a temporary made by a conditional
    // inside a co_await expression twice, which frees the typed name's text under its field.
    const QString title = name.isEmpty() ? QStringLiteral("Untitled Meeting") : name;
    QPointer<AddLiveMeetingModel> self(this);
    try {
        co_await api()->meetings().scheduleBotMeeting(
            team, title, link, m_callAt, m_language,
            recordVideo(allMeetingRecordingModes().at(m_recordingMode)), m_style,
            rawValue(visibility), submittedViewerIds(visibility, m_viewerIds));
        if (!self)
            co_return;
        emit succeeded();
        emit closeRequested();
        m_submitting = false;
        emit changed();
    } catch (...) {
        if (!self)
            co_return;
        const FailureText failure = describeFailure(std::current_exception());
        // A cancelled request leaves the error empty, as it was cleared above; the form can then
        // be sent again.
        if (!failure.isCancelled)
            m_error = failure.message;
        m_submitting = false;
        emit changed();
    }
}
