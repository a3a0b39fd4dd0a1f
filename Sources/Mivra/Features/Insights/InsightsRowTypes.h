#pragma once

// The rows the insights views repeat, one type a list; each property is a role of its list.

#include <QObject>
#include <QString>
#include <QVariantMap>

// A speaker card: `speaker` is the card's record (absent statistics left out).
struct SpeakerCardRow {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QVariantMap speaker MEMBER speaker)
    Q_PROPERTY(bool expanded MEMBER expanded)
public:
    QString code;
    QVariantMap speaker;
    bool expanded = false;
    const QString &key() const { return code; }
    bool operator==(const SpeakerCardRow &) const = default;
};

// A question of the summary with its time link.
struct QuestionRow {
    Q_GADGET
    Q_PROPERTY(int key MEMBER position)
    Q_PROPERTY(QString question MEMBER question)
    Q_PROPERTY(QString askedBy MEMBER askedBy)
    Q_PROPERTY(QString answeredBy MEMBER answeredBy)
    Q_PROPERTY(bool timeShown MEMBER timeShown)
    Q_PROPERTY(QString timeLabel MEMBER timeLabel)
    Q_PROPERTY(QString timeText MEMBER timeText)
public:
    int position = 0;
    QString question;
    QString askedBy;
    QString answeredBy;
    bool timeShown = false;
    QString timeLabel;
    QString timeText;
    int key() const { return position; }
    bool operator==(const QuestionRow &) const = default;
};

// A topic of the summary: its range (a link at the start, plain text at the end) and the hits of
// a tracker of the same name.
struct TopicRow {
    Q_GADGET
    Q_PROPERTY(int key MEMBER position)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(int trackedHits MEMBER trackedHits)
    Q_PROPERTY(bool startShown MEMBER startShown)
    Q_PROPERTY(QString startLabel MEMBER startLabel)
    Q_PROPERTY(QString startText MEMBER startText)
    Q_PROPERTY(bool endShown MEMBER endShown)
    Q_PROPERTY(QString endText MEMBER endText)
public:
    int position = 0;
    QString title;
    QString description;
    int trackedHits = 0;
    bool startShown = false;
    QString startLabel;
    QString startText;
    bool endShown = false;
    QString endText;
    int key() const { return position; }
    bool operator==(const TopicRow &) const = default;
};

// A pinned finding of the assistant; `action` names what its button does ("sheet", "classify"
// or "none").
struct FindingRow {
    Q_GADGET
    Q_PROPERTY(QString findingId MEMBER findingId)
    Q_PROPERTY(QString kindLabel MEMBER kindLabel)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString sourceLine MEMBER sourceLine)
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(bool busy MEMBER busy)
public:
    QString findingId;
    QString kindLabel;
    QString text;
    QString sourceLine;
    QString action;
    bool busy = false;
    const QString &key() const { return findingId; }
    bool operator==(const FindingRow &) const = default;
};

// A topic tracker's chip in a strip.
struct TrackerChipRow {
    Q_GADGET
    Q_PROPERTY(QString trackerId MEMBER trackerId)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool active MEMBER active)
public:
    QString trackerId;
    QString label;
    bool active = false;
    const QString &key() const { return trackerId; }
    bool operator==(const TrackerChipRow &) const = default;
};

// A tracker offered for a selected phrase; `scope` is "team" or "personal".
struct TrackerSuggestionRow {
    Q_GADGET
    Q_PROPERTY(QString trackerId MEMBER trackerId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString scope MEMBER scope)
public:
    QString trackerId;
    QString name;
    QString scope;
    const QString &key() const { return trackerId; }
    bool operator==(const TrackerSuggestionRow &) const = default;
};
