/*
 * Converts meeting settings between enum values, raw texts, optional flags and display labels, and
 * works out the smallest edit to submit. Each enum has a rawValue, a list of its values and a
 * parser that searches that list. ReviewEditPayload::changes compares a draft with the original
 * values and sets only the fields that differ; toJson then writes only the fields that are set. In
 * that payload an absent field means "leave alone", while a field holding null means "clear". The
 * remaining functions are small rules for viewer lists, row actions and opening the main window.
 */
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

template <typename E> std::optional<E> fromRaw(const QList<E> &all, const QString &raw)
{
    // The overload of rawValue follows from E, so an enum used here needs its own. A value left
    // out of `all` can never be parsed.
    for (E e : all) {
        if (rawValue(e) == raw)
            return e;
    }
    return std::nullopt;
}

QSet<QString> asSet(const QStringList &ids)
{
    // Order and duplicates are lost, which is what the comparisons using this rely on.
    return QSet<QString>(ids.begin(), ids.end());
}

// One JSON value in its compact text form (wrapped in an array to use the document writer).
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: [true] becomes true. Quoting and escaping are already done by
    // the writer.
    return array.mid(1, array.size() - 2);
}

} // namespace

namespace MeetingSummaryStyles {
const QList<Option> &all()
{
    static const QList<Option> options = {
        {QStringLiteral("general"), QStringLiteral("General Summary")},
        {QStringLiteral("1-1"), QStringLiteral("1:1")},
        {QStringLiteral("tm"), QStringLiteral("Team Meeting")},
        {QStringLiteral("standup"), QStringLiteral("Standup")},
        {QStringLiteral("interview"), QStringLiteral("Interview")},
        {QStringLiteral("job-interview"), QStringLiteral("Job Interview")},
        {QStringLiteral("presentation"), QStringLiteral("Presentation")},
        {QStringLiteral("sales-call"), QStringLiteral("Sales Call")},
    };
    return options;
}
} // namespace MeetingSummaryStyles

QString rawValue(MeetingRecordingMode mode)
{
    switch (mode) {
    case MeetingRecordingMode::teamDefault:
        return QStringLiteral("teamDefault");
    case MeetingRecordingMode::video:
        return QStringLiteral("video");
    case MeetingRecordingMode::audio:
        return QStringLiteral("audio");
    }
    // Reached only by a value outside the enum.
    return QString();
}

QList<MeetingRecordingMode> allMeetingRecordingModes()
{
    return {MeetingRecordingMode::teamDefault, MeetingRecordingMode::video,
            MeetingRecordingMode::audio};
}

std::optional<MeetingRecordingMode> meetingRecordingModeFromRawValue(const QString &raw)
{
    return fromRaw(allMeetingRecordingModes(), raw);
}

MeetingRecordingMode meetingRecordingMode(std::optional<bool> recordVideo)
{
    // The inverse of recordVideo below: no flag means the team's default, true means video, false
    // means audio. The two must change together.
    if (!recordVideo)
        return MeetingRecordingMode::teamDefault;
    return *recordVideo ? MeetingRecordingMode::video : MeetingRecordingMode::audio;
}

std::optional<bool> recordVideo(MeetingRecordingMode mode)
{
    switch (mode) {
    case MeetingRecordingMode::video:
        return true;
    case MeetingRecordingMode::audio:
        return false;
    default:
        return std::nullopt;
    }
}

QString label(MeetingRecordingMode mode, bool teamRecordVideo)
{
    switch (mode) {
    case MeetingRecordingMode::teamDefault:
        // Calls itself once with the mode the team default stands for, never with teamDefault
        // again, so the recursion ends there. With video on, the text is "Team default (Video +
        // audio)".
        return QStringLiteral("Team default (") +
               label(teamRecordVideo ? MeetingRecordingMode::video : MeetingRecordingMode::audio,
                     teamRecordVideo) +
               QLatin1Char(')');
    case MeetingRecordingMode::video:
        return QStringLiteral("Video + audio");
    case MeetingRecordingMode::audio:
        return QStringLiteral("Audio only");
    }
    return QString();
}

QString rawValue(MeetingRecurrenceScope scope)
{
    return scope == MeetingRecurrenceScope::meeting ? QStringLiteral("meeting")
                                                    : QStringLiteral("series");
}

QList<MeetingRecurrenceScope> allMeetingRecurrenceScopes()
{
    return {MeetingRecurrenceScope::meeting, MeetingRecurrenceScope::series};
}

std::optional<MeetingRecurrenceScope> meetingRecurrenceScopeFromRawValue(const QString &raw)
{
    return fromRaw(allMeetingRecurrenceScopes(), raw);
}

QString label(MeetingRecurrenceScope scope)
{
    return scope == MeetingRecurrenceScope::meeting
               ? QStringLiteral("This meeting only")
               : QStringLiteral("All future meetings in this series");
}

QString actionLabel(MeetingRecurrenceScope scope)
{
    return scope == MeetingRecurrenceScope::meeting ? QStringLiteral("Just this meeting")
                                                    : QStringLiteral("This and future meetings");
}

bool requiresRecurrenceActionChoice(bool isRecurring)
{
    return isRecurring;
}

std::optional<bool> applyToSeries(MeetingRecurrenceScope scope, bool isRecurring)
{
    // None, rather than false, keeps "there is no series" apart from "this meeting only".
    if (!isRecurring)
        return std::nullopt;
    return scope == MeetingRecurrenceScope::series;
}

QString rawValue(MeetingVisibility visibility)
{
    return visibility == MeetingVisibility::team ? QStringLiteral("team")
                                                 : QStringLiteral("private");
}

QList<MeetingVisibility> allMeetingVisibilities()
{
    return {MeetingVisibility::team, MeetingVisibility::private_};
}

std::optional<MeetingVisibility> meetingVisibilityFromRawValue(const QString &raw)
{
    return fromRaw(allMeetingVisibilities(), raw);
}

MeetingVisibility meetingVisibility(const std::optional<QString> &accessLevel)
{
    // Any level other than the exact text "private", including a missing one, reads as team.
    return accessLevel == QStringLiteral("private") ? MeetingVisibility::private_
                                                    : MeetingVisibility::team;
}

QString label(MeetingVisibility visibility)
{
    return visibility == MeetingVisibility::team ? QStringLiteral("Team")
                                                 : QStringLiteral("Private");
}

QString caption(MeetingVisibility visibility)
{
    return visibility == MeetingVisibility::team
               ? QStringLiteral("Anyone in the team can view this meeting")
               : QStringLiteral("Only participants and people you add");
}

QStringList submittedViewerIds(MeetingVisibility visibility, const QStringList &ids)
{
    // A viewer list has meaning only for a private meeting, so for the team the ids are dropped.
    if (visibility == MeetingVisibility::team)
        return {};
    QStringList unique;
    // Keeps the first of each id in the given order, which a set would lose: b, a, b gives b, a.
    for (const QString &id : ids) {
        if (!unique.contains(id))
            unique.append(id);
    }
    return unique;
}

namespace MeetingViewerPicker {
MeetingViewerPickerPresentation presentation(MeetingViewerRosterStatus status, int memberCount)
{
    switch (status) {
    case MeetingViewerRosterStatus::loading:
        return {QStringLiteral("Loading team members..."), true};
    case MeetingViewerRosterStatus::error:
        return {QStringLiteral("Could not load team members"), true};
    case MeetingViewerRosterStatus::ready:
        // Only a loaded roster goes on to the count, so an empty one is not reported while loading
        // or after an error.
        break;
    }
    if (memberCount == 0)
        return {QStringLiteral("No other team members available"), true};
    return {QStringLiteral("Add someone from your team"), false};
}
} // namespace MeetingViewerPicker

namespace MeetingViewerSelection {
bool changed(const QStringList &saved, const QStringList &current)
{
    // Reordering or repeating ids is not a change: a, b equals b, a, a.
    return asSet(saved) != asSet(current);
}

QStringList selectable(const QStringList &memberIds, const QStringList &participantIds,
                       const QStringList &viewerIds)
{
    // People who are already participants or viewers are not offered again. The result keeps the
    // order of memberIds.
    const QSet<QString> excluded = asSet(participantIds) + asSet(viewerIds);
    QStringList result;
    for (const QString &id : memberIds) {
        if (!excluded.contains(id))
            result.append(id);
    }
    return result;
}
} // namespace MeetingViewerSelection

namespace MeetingScopeSelection {
std::optional<QString> retainedEventId(const std::optional<QString> &selectedEventId,
                                       const QStringList &availableEventIds)
{
    // A selection survives only while its event is still in the list.
    if (selectedEventId && availableEventIds.contains(*selectedEventId))
        return selectedEventId;
    return std::nullopt;
}
} // namespace MeetingScopeSelection

bool MainWindowOpenGate::beginOpening(double now)
{
    // A refused call leaves startedAt alone, so repeated attempts do not prolong the wait. With a
    // timeout of 5 and a start at 10, a call at 14 is refused and one at 15 passes. `now` has to
    // be in the same unit as the timeout.
    if (startedAt && now - *startedAt < timeout)
        return false;
    startedAt = now;
    return true;
}

UpcomingReviewRowAction upcomingReviewRowAction(const QString &)
{
    // The argument is ignored: the action is the same whatever text is passed.
    return UpcomingReviewRowAction::meeting;
}

UpcomingEventRowAction upcomingEventRowAction(const std::optional<QString> &reviewId,
                                              const QString &)
{
    // Only the presence of a review id matters; the second argument is not read.
    return reviewId ? UpcomingEventRowAction::meeting : UpcomingEventRowAction::details;
}

bool ReviewEditPayload::isEmpty() const
{
    // applyToSeries is left out on purpose: it says how far an edit reaches and is no edit by
    // itself. A language or recordVideo set to null does count, because it clears a value.
    return !title && !style && !language && !recordVideo && !accessLevel && !viewerUserIds;
}

QByteArray ReviewEditPayload::toJson() const
{
    // Written by hand so that the members keep the order below; QJsonObject would sort its keys.
    QByteArray out("{");
    const auto member = [&out](const char *key, const QJsonValue &value) {
        // A size above 1 means a member already follows the brace, so a comma is due. A title and
        // the series flag give {"title":"A","applyToSeries":true}.
        if (out.size() > 1)
            out.append(',');
        out.append(jsonText(QString::fromLatin1(key))).append(':').append(jsonText(value));
    };
    if (title)
        member("title", *title);
    if (style)
        member("style", *style);
    // The key is written even when the value inside is null, which sets clearing apart from
    // leaving the key out.
    if (language)
        member("language", language->toJson());
    if (recordVideo)
        member("recordVideo", recordVideo->toJson());
    if (applyToSeries)
        member("applyToSeries", *applyToSeries);
    if (accessLevel)
        member("accessLevel", *accessLevel);
    // An empty list is still written, as [], whereas an unset one leaves the key out.
    if (viewerUserIds)
        member("viewerUserIds", QJsonArray::fromStringList(*viewerUserIds));
    return out.append('}');
}

ReviewEditPayload ReviewEditPayload::changes(
    const std::optional<QString> &originalTitle, std::optional<bool> originalRecordVideo,
    const std::optional<QString> &originalLanguage, const std::optional<QString> &originalStyle,
    bool isScheduled, bool isRecurring, const MeetingSettingsDraft &draft,
    const std::optional<QString> &originalAccessLevel, bool canManagePrivacy,
    const QStringList &originalViewerIds)
{
    ReviewEditPayload payload;
    // Trimmed before comparing, so "Sync " against an original "Sync" is no change.
    const QString title = draft.title.trimmed();
    if (originalTitle != title)
        payload.title = title;
    if (originalStyle != draft.style)
        payload.style = draft.style;

    // Language and recording mode can change only before recording begins.
    if (isScheduled) {
        // No language in the draft means clearing the stored one. If there was none before,
        // nothing is sent.
        if (!draft.language) {
            if (originalLanguage)
                payload.language = JSONNullable<QString>::null();
        } else if (originalLanguage != draft.language) {
            payload.language = JSONNullable<QString>::value(*draft.language);
        }
        // The "::" is needed because the payload's own recordVideo member hides the free function
        // of that name.
        const std::optional<bool> wanted = ::recordVideo(draft.recordingMode);
        // The team default has no flag, so it is sent as null, and only if a flag was stored. From
        // an original true, choosing audio sends false and choosing the default sends null.
        if (!wanted) {
            if (originalRecordVideo)
                payload.recordVideo = JSONNullable<bool>::null();
        } else if (originalRecordVideo != wanted) {
            payload.recordVideo = JSONNullable<bool>::value(*wanted);
        }
    }

    // Without this right, neither the access level nor the viewers are sent, even if the draft
    // differs.
    if (canManagePrivacy) {
        const bool wasPrivate = originalAccessLevel == QStringLiteral("private");
        const bool isPrivate = draft.visibility == MeetingVisibility::private_;
        // Comparing two booleans means a missing original level counts as not private, so keeping
        // such a meeting on team sends nothing.
        if (wasPrivate != isPrivate)
            payload.accessLevel = isPrivate ? QStringLiteral("private") : QStringLiteral("team");
        // The two lists are compared as sets, but the draft's list is sent whole, not as additions
        // and removals.
        if (asSet(originalViewerIds) != asSet(draft.viewerIds))
            payload.viewerUserIds = draft.viewerIds;
    }

    if (isRecurring && draft.applyToSeries) {
        // Setting the flag on an otherwise empty payload would make toJson write
        // {"applyToSeries":true} with no setting to apply.
        if (payload.isEmpty())
            return ReviewEditPayload();
        payload.applyToSeries = true;
    }
    return payload;
}
