#pragma once

// A meeting as the service lists it, with the small records the list and the full meeting share:
// summaries, speaker identities and the page of the meeting list.

#include "API/Models/FlexibleDate.h"
#include "API/Models/Person.h"
#include "API/Models/ReviewCapture.h"
#include "API/Models/ReviewStatus.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

struct SummaryItem {
    std::optional<QString> emoji;
    std::optional<QString> title;
    std::optional<QString> sentence;

    // emoji|title|sentence, absent parts as empty text.
    QString id() const;
    static SummaryItem fromJson(const QJsonValue &value);
    friend bool operator==(const SummaryItem &, const SummaryItem &) = default;
};
size_t qHash(const SummaryItem &item, size_t seed = 0);

// The short summary: plain text or a list of items.
struct ReviewSummary {
    std::variant<QString, QList<SummaryItem>> value;

    bool isText() const { return value.index() == 0; }
    const QString *text() const { return std::get_if<QString>(&value); }
    const QList<SummaryItem> *items() const { return std::get_if<QList<SummaryItem>>(&value); }
    static ReviewSummary fromJson(const QJsonValue &value);
};

// A summary line of the full meeting record; every field lenient.
struct ReviewSummaryLine {
    std::optional<QString> emoji;
    std::optional<QString> title;
    std::optional<QString> sentence;
    static ReviewSummaryLine fromJson(const QJsonValue &value);
};

struct ReviewSpeakerIdentity {
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;
    std::optional<QString> color;
    std::optional<QString> contactId;
    std::optional<QString> userId;

    // The first present of contactId, userId, email, code, name; else "speaker".
    QString id() const;
    static ReviewSpeakerIdentity fromJson(const QJsonValue &value);
};

// A speaker entry of the full meeting record; every field lenient.
struct ReviewTranscriptSpeaker {
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;
    static ReviewTranscriptSpeaker fromJson(const QJsonValue &value);
};

struct ReviewDetail;

// How much of a meeting a list keeps when it is read. A listed meeting is a row (a title on a
// line, a preview, a few summary lines once expanded, a stack of speakers) and what opening it
// shows before its page loads; real meetings stay far inside these. One past them (a broken or
// hostile service's page of ten thousand meetings with titles of pages and thousands of overview
// lines) is cut here, so a page holds what its rows can show: a cut text keeps its first
// characters and ends with "…", a cut list its first entries.
namespace ReviewLimits {
// The title: several times what a row or a page's header shows.
inline constexpr int titleCharacters = 300;
// The description, read for the preview and the summary lines when there is no summary.
inline constexpr int descriptionCharacters = 1000;
// Every other text: an overview line, a summary item's title or sentence, an attendee, a
// speaker's, an owner's or a recorder's fields.
inline constexpr int lineCharacters = 500;
inline constexpr int overviewLines = 20;
inline constexpr int summaryItems = 20;
inline constexpr int attendees = 500;
inline constexpr int speakers = 500;
} // namespace ReviewLimits

struct Review {
    // What list rows and headers read from QML.
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString uriId MEMBER uriId CONSTANT)
    Q_PROPERTY(QString displayTitle READ displayTitle CONSTANT)
    Q_PROPERTY(QString previewText READ previewText CONSTANT)
    Q_PROPERTY(QString statusLabel READ statusLabel CONSTANT)
    Q_PROPERTY(QDateTime date READ dateTime CONSTANT)
    Q_PROPERTY(bool isPrivate READ isPrivate CONSTANT)
public:
    QString id;
    QString uriId;
    std::optional<QString> title;
    std::optional<QString> accessLevel;
    std::optional<FlexibleDate> callAt;
    std::optional<QString> callUrl;
    std::optional<QString> description;
    ReviewStatus status = ReviewStatus::unknown;
    std::optional<QString> exitReason;
    std::optional<ReviewSummary> summary;
    std::optional<QStringList> overview;
    std::optional<QStringList> attendees;
    QList<ReviewSpeakerIdentity> transcriptSpeakers;
    std::optional<QString> language;
    std::optional<bool> recordVideo;
    std::optional<QString> recordedVia;
    QList<ReviewCapture> captures;
    std::optional<Person> owner;
    std::optional<FlexibleDate> createdAt;

    // Trimmed title, or "Untitled meeting".
    QString displayTitle() const;
    // callAt, else createdAt.
    std::optional<QDateTime> date() const;
    // One line of summary for a list row.
    std::optional<QString> previewLine() const;
    // The people to show as speakers, at most one per person.
    QList<ReviewSpeakerIdentity> speakerIdentities() const;
    QString previewText() const { return previewLine().value_or(QString()); }
    QString statusLabel() const { return ReviewStatuses::label(status); }
    QDateTime dateTime() const { return date().value_or(QDateTime()); }
    // Exactly "private" is private; anything else is visible to the workspace.
    bool isPrivate() const { return accessLevel == QStringLiteral("private"); }

    // Only "id" and "uriId" can fail the record.
    static Review fromJson(const QJsonValue &value);
    // A recording this machine just finished, shown before the service lists it.
    static Review fromLiveSnapshot(const QString &reviewId, const QString &reviewUriId,
                                   const QString &title,
                                   const std::optional<QDateTime> &recordingStartedAt);
    static Review fromDetail(const ReviewDetail &detail);
};

struct ReviewsPage {
    QList<Review> reviews;
    std::optional<double> nextPage;

    // The "page" query value that asks for the next page ("%.0f"), or none on the last page.
    std::optional<QString> nextPageQueryValue() const;
    static ReviewsPage fromJson(const QJsonValue &value);
};

// "Recorded by <name>" (+ the number of other recordings), "Recorded by mivra Notetaker", or none.
std::optional<QString> recordedByLabel(const QList<ReviewCapture> &captures,
                                       const std::optional<QString> &recordedVia,
                                       const std::optional<Person> &owner);
