#pragma once

// The rows of the live screen's lists, one type a list; each property is a role of its list (a
// `RowList`). Rows of the summary are keyed by their place: a new summary changes the rows in
// place, so a row keeps the text selected in it while its text stays.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A section of the summary by its place; `revision` moves whenever the section at that place
// changed, so a view reads it again (LiveMeetingModel::summarySection).
struct LiveSummarySectionRow {
    Q_GADGET
    Q_PROPERTY(int position MEMBER position)
    Q_PROPERTY(int revision MEMBER revision)
public:
    int position = 0;
    int revision = 0;
    int key() const { return position; }
    bool operator==(const LiveSummarySectionRow &) const = default;
};

// A question of the summary and who asked it (empty: unknown).
struct LiveQuestionRow {
    Q_GADGET
    Q_PROPERTY(QString question MEMBER question)
    Q_PROPERTY(QString askedBy MEMBER askedBy)
public:
    int position = 0;
    QString question;
    QString askedBy;
    int key() const { return position; }
    bool operator==(const LiveQuestionRow &) const = default;
};

// A topic of the summary with its description.
struct LiveTopicRow {
    Q_GADGET
    Q_PROPERTY(QString topic MEMBER topic)
    Q_PROPERTY(QString description MEMBER description)
public:
    int position = 0;
    QString topic;
    QString description;
    int key() const { return position; }
    bool operator==(const LiveTopicRow &) const = default;
};

// A speaker's statistics card as the kit's card reads it (LiveSpeakerStatsModel::cards), by the
// speaker's code: a refresh changes a card in place, and a code listed twice shows once.
struct LiveSpeakerCardRow {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QVariantMap speaker MEMBER speaker)
public:
    QString code;
    QVariantMap speaker;
    const QString &key() const { return code; }
    bool operator==(const LiveSpeakerCardRow &) const = default;
};

// A name heard in the transcript, with its tile's initials and colour.
struct HeardSpeakerRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(QColor tileColor MEMBER tileColor)
public:
    QString name;
    QString initials;
    QColor tileColor;
    const QString &key() const { return name; }
    bool operator==(const HeardSpeakerRow &) const = default;
};

// A microphone of the picker; `selected` when the recorder records from it.
struct InputDeviceRow {
    Q_GADGET
    Q_PROPERTY(QString deviceId MEMBER deviceId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString deviceId;
    QString name;
    bool selected = false;
    const QString &key() const { return deviceId; }
    bool operator==(const InputDeviceRow &) const = default;
};
