#pragma once

// A follow-up task of the workspace with its owner, assignee, meeting and evidence summary, and
// the body that changes the status of action items.

#include "API/Models/FlexibleDate.h"
#include "API/Models/Person.h"
#include "MivraActionEvidence/ActionEvidence.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

struct ActionItemContact {
    std::optional<QString> id;
    std::optional<QString> displayName;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;
    std::optional<QString> userId;
    static ActionItemContact fromJson(const QJsonValue &value);
};

struct ActionItemMeetingRef {
    std::optional<QString> id;
    std::optional<QString> uriId;
    std::optional<QString> title;
    std::optional<QString> accessLevel;
    std::optional<FlexibleDate> callAt;
    std::optional<FlexibleDate> createdAt;
    std::optional<Person> user;
    static ActionItemMeetingRef fromJson(const QJsonValue &value);
};

struct ActionItem {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString ownerName READ ownerName CONSTANT)
    Q_PROPERTY(QString assigneeText READ assigneeText CONSTANT)
    Q_PROPERTY(QString assigneeKey READ assigneeKey CONSTANT)
public:
    using Contact = ActionItemContact;
    using MeetingRef = ActionItemMeetingRef;

    QString id;
    std::optional<QString> reviewId;
    QString status = QStringLiteral("open");
    std::optional<qint64> sortOrder;
    QString text;
    std::optional<QString> description;
    std::optional<QString> ownerText;
    std::optional<Contact> ownerContact;
    std::optional<QString> assigneeLabel;
    std::optional<Contact> assigneeContact;
    std::optional<QString> tsStart; // meeting-time text, unparsed
    std::optional<QString> tsEnd;
    std::optional<FlexibleDate> createdAt;
    std::optional<FlexibleDate> updatedAt;
    qint64 evidenceCount = 0;
    qint64 recordingCount = 0;
    QList<ActionEvidenceCompact> evidence;
    std::optional<MeetingRef> review;

    // Contact name, contact e-mail, label; none when unassigned.
    std::optional<QString> assigneeName() const;
    // Contact name, contact e-mail, owner text, else "Unknown".
    QString ownerName() const;
    // "contact:<id>", "label:<label>" or "assignee:unassigned".
    QString assigneeKey() const;
    QString assigneeText() const { return assigneeName().value_or(QString()); }

    static ActionItem fromJson(const QJsonValue &value);
};

// The edit body of one action item: the text always; every other field either left out (the
// service keeps what it has), a value, or an explicit null (the service clears it). A field the
// user emptied must go as null: left out, the old value would stay and "saved" would be untrue.
struct ActionItemEdit {
    // Outer none: left out. Inner none: null.
    using Field = std::optional<std::optional<QString>>;
    static Field cleared() { return std::optional<QString>(); }

    QString text;
    Field description;
    Field assigneeContactId;
    Field assigneeLabel;
    Field reviewId;

    // {"text", "description"?, "assigneeContactId"?, "assigneeLabel"?, "reviewId"?}, compact.
    QByteArray toJson() const;
    bool operator==(const ActionItemEdit &) const = default;
};

// PATCH body {"items": [{"id", "status"}, ...]}.
struct ActionItemStatusChange {
    struct Item {
        QString id;
        QString status;
    };
    QList<Item> items;

    static ActionItemStatusChange single(const QString &id, const QString &status);
    QByteArray toJson() const;
};
