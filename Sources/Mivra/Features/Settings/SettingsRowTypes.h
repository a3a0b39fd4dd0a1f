#pragma once

// The rows of the settings tabs' lists (members, invitations, contacts, topics), one type a list;
// each property is a role of its list (a `RowList`).

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// A member's role in the workspace as its badge shows it (`MemberRole.Admin`).
namespace MemberRole {
Q_NAMESPACE
QML_ELEMENT
enum Value { None, Admin, Member };
Q_ENUM_NS(Value)
} // namespace MemberRole

// Where a contact came from, as its badge shows it: none known, added by hand, or another source
// (a calendar) (`ContactSource.Manual`).
namespace ContactSource {
Q_NAMESPACE
QML_ELEMENT
enum Value { None, Manual, Other };
Q_ENUM_NS(Value)
} // namespace ContactSource

// A member of the workspace; `roleLabel` names the service's role.
struct MemberRow {
    Q_GADGET
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(MemberRole::Value role MEMBER role)
    Q_PROPERTY(QString roleLabel MEMBER roleLabel)
    Q_PROPERTY(QString pictureUrl MEMBER pictureUrl)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(bool googleConnected MEMBER googleConnected)
    Q_PROPERTY(bool microsoftConnected MEMBER microsoftConnected)
    Q_PROPERTY(QString joined MEMBER joined)
    Q_PROPERTY(bool canRemove MEMBER canRemove)
public:
    QString userId;
    QString name;
    QString email;
    MemberRole::Value role = MemberRole::None;
    QString roleLabel;
    QString pictureUrl;
    QString initials;
    bool googleConnected = false;
    bool microsoftConnected = false;
    QString joined;
    bool canRemove = false;
    const QString &key() const { return userId; }
    bool operator==(const MemberRow &) const = default;
};

// A pending invitation; `sent` is its day ("Mar 3"; empty: unknown).
struct InviteRow {
    Q_GADGET
    Q_PROPERTY(QString inviteId MEMBER inviteId)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString sent MEMBER sent)
public:
    QString inviteId;
    QString email;
    QString sent;
    const QString &key() const { return inviteId; }
    bool operator==(const InviteRow &) const = default;
};

// A contact the service recognises; `source` names where it came from; `isMember` when it is a
// member of the workspace.
struct ContactRowData {
    Q_GADGET
    Q_PROPERTY(QString contactId MEMBER contactId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString pictureUrl MEMBER pictureUrl)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(ContactSource::Value sourceKind MEMBER sourceKind)
    Q_PROPERTY(bool isMember MEMBER isMember)
public:
    QString contactId;
    QString name;
    QString email;
    QString pictureUrl;
    QString initials;
    QString source;
    ContactSource::Value sourceKind = ContactSource::None;
    bool isMember = false;
    const QString &key() const { return contactId; }
    bool operator==(const ContactRowData &) const = default;
};

// One phrase of a topic tracker, as its chip shows it.
struct TrackerPhrase {
    Q_GADGET
    QML_VALUE_TYPE(trackerPhrase)
    Q_PROPERTY(QString phraseId MEMBER phraseId)
    Q_PROPERTY(QString phrase MEMBER phrase)
    // Its removal runs.
    Q_PROPERTY(bool removing MEMBER removing)
public:
    QString phraseId;
    QString phrase;
    bool removing = false;
    bool operator==(const TrackerPhrase &) const = default;
};

struct TrackerPhraseListForeign {
    Q_GADGET
    QML_FOREIGN(QList<TrackerPhrase>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(TrackerPhrase)
};

// A topic tracker with its phrases.
struct TrackerRow {
    Q_GADGET
    Q_PROPERTY(QString trackerId MEMBER trackerId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool editable MEMBER editable)
    Q_PROPERTY(QList<TrackerPhrase> phrases MEMBER phrases)
    // Its deletion runs.
    Q_PROPERTY(bool removing MEMBER removing)
    // A phrase typed in its field is being added.
    Q_PROPERTY(bool addingPhrase MEMBER addingPhrase)
    // Its phrases past the listed ones.
    Q_PROPERTY(int unlistedPhrases MEMBER unlistedPhrases)
public:
    QString trackerId;
    QString name;
    bool editable = false;
    QList<TrackerPhrase> phrases;
    bool removing = false;
    bool addingPhrase = false;
    int unlistedPhrases = 0;
    const QString &key() const { return trackerId; }
    bool operator==(const TrackerRow &) const = default;
};

// A tracker offered for the typed name.
struct TrackerPickRow {
    Q_GADGET
    Q_PROPERTY(QString trackerId MEMBER trackerId)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString trackerId;
    QString name;
    const QString &key() const { return trackerId; }
    bool operator==(const TrackerPickRow &) const = default;
};
