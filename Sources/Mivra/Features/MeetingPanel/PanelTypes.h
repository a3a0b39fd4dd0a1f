#pragma once

// The small values the meeting details panel hands its views, and what its parts read of the
// panel (`MeetingPanelSubject`).

#include "API/Models/CalendarEvent.h"
#include "API/Models/ReviewDetail.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class APIClient;

// One action row of the details tab: shown or not, its texts and its control's state.
struct PanelActionRow {
    Q_GADGET
    QML_VALUE_TYPE(panelActionRow)
    Q_PROPERTY(bool shown MEMBER shown CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(bool switchOn MEMBER switchOn CONSTANT)
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT)
public:
    bool shown = false;
    QString title;
    QString caption;
    bool switchOn = false;
    bool enabled = false;
};

// One choice of a settings menu: the value it sets and the text it shows.
struct PanelMenuOption {
    Q_GADGET
    QML_VALUE_TYPE(panelMenuOption)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
public:
    QString value;
    QString label;
    bool operator==(const PanelMenuOption &) const = default;
};

// What the panel's parts read of the panel: the meeting or event it shows, the workspace's members
// and defaults, whether a request runs, the clock, and what a part's own request is sent with.
class MeetingPanelSubject {
public:
    virtual ~MeetingPanelSubject() = default;
    // The loaded meeting; none for an event without one, or before it loaded.
    virtual const std::optional<ReviewDetail> &detail() const = 0;
    // The calendar event the panel was opened for, if any.
    virtual std::optional<CalendarEvent> event() const = 0;
    virtual QStringList memberIds() const = 0;
    // The member's name, else the id itself.
    virtual QString memberName(const QString &id) const = 0;
    virtual bool teamRecordVideo() const = 0;
    virtual std::optional<QString> teamLanguage() const = 0;
    // A load, save, stop, restore or confirmation runs.
    virtual bool isBusy() const = 0;
    // A save or stop runs: the fields wait.
    virtual bool editLocked() const = 0;
    virtual QDateTime now() const = 0;
    // The client and workspace a request goes to (none without a session).
    virtual APIClient *client() const = 0;
    virtual QString workspaceId() const = 0;
    // Told after each change that succeeded (the screen that opened the panel refreshes).
    virtual std::function<void()> changeListener() const = 0;

protected:
    MeetingPanelSubject() = default;
    MeetingPanelSubject(const MeetingPanelSubject &) = default;
    MeetingPanelSubject &operator=(const MeetingPanelSubject &) = default;
};
