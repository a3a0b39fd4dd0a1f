/*
 * Carries rows one way: the page model builds plain structs, hands a complete list to a model's
 * replace, and QML reads it back through roles. The structs hold text and colours that are already
 * worked out, so the views need no access to the events behind them. CalendarEntryView also
 * reaches QML as a value, alone through the entry role or in a list through a day's entries. Its
 * equality decides which rows replace announces as changed.
 */
#pragma once

// The list models and the entry record the calendar's views bind to: one meeting as a card shows
// it (`CalendarEntryView`), the days of the month grid or the week (`CalendarDayListModel`), the
// day agenda's meetings (`CalendarEntryListModel`), the team chips (`CalendarMemberListModel`)
// and one group of filter chips (`CalendarFilterListModel`). Each is replaced whole by the page
// model.

#include "UI/Kit/Logic/AvatarStack.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDate>
#include <QtQml/qqml.h>

// One meeting as the boards show it (its representative copy, with the group's facts).
struct CalendarEntryView {
    // The properties are constant because a value has no change signal: a changed meeting arrives
    // as a new value through the model's role.
    Q_GADGET
    QML_VALUE_TYPE(calendarEntry)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString timeRange MEMBER timeRange CONSTANT)
    Q_PROPERTY(QString primaryTime MEMBER primaryTime CONSTANT)
    Q_PROPERTY(QString secondaryTime MEMBER secondaryTime CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(bool hasApp MEMBER hasApp CONSTANT)
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    Q_PROPERTY(QString platformLabel MEMBER platformLabel CONSTANT)
    Q_PROPERTY(bool recordingOn MEMBER recordingOn CONSTANT)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel CONSTANT)
    Q_PROPERTY(QColor statusColor MEMBER statusColor CONSTANT)
    Q_PROPERTY(QColor statusBackground MEMBER statusBackground CONSTANT)
    Q_PROPERTY(bool recurring MEMBER recurring CONSTANT)
    Q_PROPERTY(QString accessLevel MEMBER accessLevel CONSTANT)
    // Only its participants see it: the boards mark it with a lock.
    Q_PROPERTY(bool isPrivate READ isPrivate CONSTANT)
    // The first three members' avatars; the rest counted in moreMembers.
    Q_PROPERTY(QList<Kit::StackAvatar> members MEMBER members CONSTANT)
    Q_PROPERTY(int memberCount MEMBER memberCount CONSTANT)
    Q_PROPERTY(QString memberNames MEMBER memberNames CONSTANT)
    Q_PROPERTY(int attendeeCount MEMBER attendeeCount CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString joinUrl MEMBER joinUrl CONSTANT)
    Q_PROPERTY(bool showsRecord MEMBER showsRecord CONSTANT)
public:
    // The id of the representative copy's event, by which the page model finds the event again
    // when a card is opened or joined.
    QString id;
    QString title;
    QString timeRange;
    QString primaryTime;
    QString secondaryTime;
    QColor accent;
    // False when the event has no app key; iconName and platformLabel are filled in either case.
    bool hasApp = false;
    QString iconName;
    QString platformLabel;
    // A fact of the whole group, so it is taken from the entry and not from the representative
    // copy alone.
    bool recordingOn = false;
    QString statusLabel;
    QColor statusColor;
    QColor statusBackground;
    bool recurring = false;
    // Empty when the event states no level, which makes isPrivate false.
    QString accessLevel;
    QList<Kit::StackAvatar> members;
    // Counts the owners of all copies, not just the avatars kept in members: five owners give
    // three avatars and a count of 5.
    int memberCount = 0;
    QString memberNames;
    int attendeeCount = 0;
    QString description;
    QString joinUrl;
    // Depends on the time the card was built, so the page model rebuilds a board that has outlived
    // its meetings' ends before showing it again.
    bool showsRecord = false;

    bool isPrivate() const { return accessLevel == QLatin1String("private"); }

    // Being defaulted, it takes in a newly added field by itself; replace would otherwise miss a
    // change in that field and leave an old card on screen.
    friend bool operator==(const CalendarEntryView &, const CalendarEntryView &) = default;
};

// Holds no data: it registers the list type with QML, so that a day's entries can be read there as
// a sequence.
struct CalendarEntryViewListForeign {
    Q_GADGET
    QML_FOREIGN(QList<CalendarEntryView>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(CalendarEntryView)
};

struct CalendarDay {
    QDate date;
    bool inMonth = true;
    bool isToday = false;
    bool selected = false;
    // Covers all the day's meetings, including those beyond the entries kept here.
    bool hasRecording = false;
    // The full number for the day, which can be larger than the size of entries; the "more" text
    // is computed from it.
    int entryCount = 0;
    // On the week board this list is empty, since the cards are moved to the column lists.
    QList<CalendarEntryView> entries; // the month grid keeps the first three
};

class CalendarDayListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The calendar page model owns its day lists.")
public:
    // Starts above Qt::UserRole to stay clear of Qt's own roles. Names for QML come from
    // roleNames, so a new role needs an entry there and a case in data().
    enum Role {
        DateRole = Qt::UserRole + 1,
        DayNumberRole,
        WeekdayRole,
        InMonthRole,
        IsTodayRole,
        SelectedRole,
        HasRecordingRole,
        EntryCountRole,
        EntriesRole,
        MoreTextRole,
    };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Takes the list by value so the caller can move it in without a copy.
    void replace(QList<CalendarDay> days);
    // The reference shows the current rows and changes with the next replace; copy the list to
    // keep an older state.
    const QList<CalendarDay> &days() const { return m_days; }

private:
    QList<CalendarDay> m_days;
};

class CalendarEntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The calendar page model owns its agenda.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { EntryRole = Qt::UserRole + 1, IdRole };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(QList<CalendarEntryView> entries);
    int count() const { return int(m_entries.size()); }
    const QList<CalendarEntryView> &entries() const { return m_entries; }

Q_SIGNALS:
    // Sent only when the number of rows differs, not when rows change in place.
    void countChanged();

private:
    QList<CalendarEntryView> m_entries;
};

struct CalendarMemberChip {
    QString userId;
    QString name;
    QString initials;
    QString pictureUrl;
    QColor color;
    bool selected = false;
};

class CalendarMemberListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The calendar page model owns its team list.")
public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        NameRole,
        InitialsRole,
        PictureUrlRole,
        ColorRole,
        SelectedRole
    };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(QList<CalendarMemberChip> chips);
    const QList<CalendarMemberChip> &chips() const { return m_chips; }

private:
    QList<CalendarMemberChip> m_chips;
};

// One filter option; the page model lists just the options it offers, so a chip that is turned off
// still has a row.
struct CalendarFilterChip {
    QString key;
    QString label;
    QString iconName; // empty: none
    QColor color;
    // The reverse of the page model's filter sets, which hold hidden keys: a key in the set gives
    // false.
    bool active = true;
};

class CalendarFilterListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The calendar page model owns its filters.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, IconNameRole, ColorRole, ActiveRole };
    Q_ENUM(Role)
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void replace(QList<CalendarFilterChip> chips);
    int count() const { return int(m_chips.size()); }
    const QList<CalendarFilterChip> &chips() const { return m_chips; }

Q_SIGNALS:
    void countChanged();

private:
    QList<CalendarFilterChip> m_chips;
};
