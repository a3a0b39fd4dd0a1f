#pragma once

// The shared vocabulary of meeting settings (summary styles, recording mode, recurrence scope,
// visibility, the viewer picker), the main-window open gate, the actions of upcoming rows, and the
// smallest edit body that turns a meeting's stored settings into the user's draft.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace MeetingSummaryStyles {
struct Option {
    QString value; // the style id stored with a meeting
    QString label;
    bool operator==(const Option &) const = default;
};
const QList<Option> &all();
} // namespace MeetingSummaryStyles

enum class MeetingRecordingMode { teamDefault, video, audio };
QString rawValue(MeetingRecordingMode mode);
std::optional<MeetingRecordingMode> meetingRecordingModeFromRawValue(const QString &raw);
QList<MeetingRecordingMode> allMeetingRecordingModes();
// From the flag stored with a meeting: none is the team's default.
MeetingRecordingMode meetingRecordingMode(std::optional<bool> recordVideo);
std::optional<bool> recordVideo(MeetingRecordingMode mode);
QString label(MeetingRecordingMode mode, bool teamRecordVideo);

enum class MeetingRecurrenceScope { meeting, series };
QString rawValue(MeetingRecurrenceScope scope);
std::optional<MeetingRecurrenceScope> meetingRecurrenceScopeFromRawValue(const QString &raw);
QList<MeetingRecurrenceScope> allMeetingRecurrenceScopes();
QString label(MeetingRecurrenceScope scope);
QString actionLabel(MeetingRecurrenceScope scope);
// The meeting-or-series question is asked for recurring meetings only.
bool requiresRecurrenceActionChoice(bool isRecurring);
std::optional<bool> applyToSeries(MeetingRecurrenceScope scope, bool isRecurring);

enum class MeetingVisibility { team, private_ };
QString rawValue(MeetingVisibility visibility);
std::optional<MeetingVisibility> meetingVisibilityFromRawValue(const QString &raw);
QList<MeetingVisibility> allMeetingVisibilities();
// Private only for the exact access level "private".
MeetingVisibility meetingVisibility(const std::optional<QString> &accessLevel);
QString label(MeetingVisibility visibility);
QString caption(MeetingVisibility visibility);
QStringList submittedViewerIds(MeetingVisibility visibility, const QStringList &ids);

enum class MeetingViewerRosterStatus { loading, ready, error };

struct MeetingViewerPickerPresentation {
    QString label;
    bool disabled = false;
    bool operator==(const MeetingViewerPickerPresentation &) const = default;
};

namespace MeetingViewerPicker {
MeetingViewerPickerPresentation presentation(MeetingViewerRosterStatus status, int memberCount);
} // namespace MeetingViewerPicker

namespace MeetingViewerSelection {
bool changed(const QStringList &saved, const QStringList &current);
QStringList selectable(const QStringList &memberIds, const QStringList &participantIds,
                       const QStringList &viewerIds);
} // namespace MeetingViewerSelection

namespace MeetingScopeSelection {
std::optional<QString> retainedEventId(const std::optional<QString> &selectedEventId,
                                       const QStringList &availableEventIds);
} // namespace MeetingScopeSelection

// Keeps the main window from being opened twice within `timeout` seconds before it appears.
struct MainWindowOpenGate {
    explicit MainWindowOpenGate(double timeout) : timeout(timeout) {}
    bool beginOpening(double now);
    void didAppear() { startedAt.reset(); }

    double timeout;
    std::optional<double> startedAt;
};

enum class UpcomingReviewRowAction { settings, meeting };
enum class UpcomingEventRowAction { settings, meeting, details };
UpcomingReviewRowAction upcomingReviewRowAction(const QString &status);
UpcomingEventRowAction upcomingEventRowAction(const std::optional<QString> &reviewId,
                                              const QString &status);

// The settings as the user left them in the details panel.
struct MeetingSettingsDraft {
    QString title; // as typed
    MeetingRecordingMode recordingMode = MeetingRecordingMode::teamDefault;
    std::optional<QString> language; // none: the team's default
    QString style;
    MeetingVisibility visibility = MeetingVisibility::team;
    QStringList viewerIds;
    bool applyToSeries = false;
};

// Either a value or an explicit JSON null (a setting going back to the team's default).
template <typename T> class JSONNullable {
public:
    static JSONNullable null() { return JSONNullable(); }
    static JSONNullable value(T v) { return JSONNullable(std::move(v)); }
    bool isNull() const { return !m_value.has_value(); }
    const T &get() const { return *m_value; }
    QJsonValue toJson() const
    {
        return m_value ? QJsonValue(*m_value) : QJsonValue(QJsonValue::Null);
    }
    bool operator==(const JSONNullable &) const = default;

private:
    JSONNullable() = default;
    explicit JSONNullable(T v) : m_value(std::move(v)) {}
    std::optional<T> m_value;
};

// The meeting edit body: absent fields are left out, a present null is written as JSON null.
struct ReviewEditPayload {
    std::optional<QString> title;
    std::optional<QString> style;
    std::optional<JSONNullable<QString>> language;
    std::optional<JSONNullable<bool>> recordVideo;
    std::optional<bool> applyToSeries;
    std::optional<QString> accessLevel;
    std::optional<QStringList> viewerUserIds;

    bool isEmpty() const;
    // Compact JSON object, keys in the order of the fields above.
    QByteArray toJson() const;
    bool operator==(const ReviewEditPayload &) const = default;

    static ReviewEditPayload changes(const std::optional<QString> &originalTitle,
                                     std::optional<bool> originalRecordVideo,
                                     const std::optional<QString> &originalLanguage,
                                     const std::optional<QString> &originalStyle, bool isScheduled,
                                     bool isRecurring, const MeetingSettingsDraft &draft,
                                     const std::optional<QString> &originalAccessLevel,
                                     bool canManagePrivacy, const QStringList &originalViewerIds);
};
