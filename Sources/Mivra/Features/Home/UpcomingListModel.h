#pragma once

// The rows of the rail's "Upcoming Meetings" card: the first six entries of the upcoming list
// (calendar events and notetaker meetings), each with the texts and marks its row shows. A refresh
// that brings the same rows announces nothing, so the 5 s poll costs the view no work.

#include "HomeRules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqmlregistration.h>

class UpcomingListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The upcoming list belongs to its page model.")
public:
    // A calendar event or a meeting the notetaker is to join (`UpcomingListModel.Review`).
    enum class EntryKind { Event, Review };
    Q_ENUM(EntryKind)
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        KindRole, // an EntryKind
        TitleRole,
        AccessLevelRole,
        DetailRole,
        PlatformColorRole,
        RecurringRole,
        DotShownRole,
        DotColorRole,
        DotTipRole,
        LinkedUriIdRole,  // an event's linked meeting, or empty
        OpensMeetingRole, // a click opens the meeting (else the event's details)
    };

    explicit UpcomingListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the first six of `entries`; the team's defaults fill in what a meeting leaves open.
    void setEntries(const QList<HomeRules::UpcomingEntry> &entries, bool teamRecordVideo,
                    const QString &teamLanguage);
    std::optional<HomeRules::UpcomingEntry> entry(const QString &entryId) const;

private:
    struct Row {
        QString entryId;
        EntryKind kind = EntryKind::Event;
        QString title;
        QString accessLevel;
        QString detail;
        QColor platformColor;
        bool recurring = false;
        bool dotShown = false;
        QColor dotColor;
        QString dotTip;
        QString linkedUriId;
        bool opensMeeting = false;
        bool operator==(const Row &) const = default;
    };
    static Row rowFor(const HomeRules::UpcomingEntry &entry, bool teamRecordVideo,
                      const QString &teamLanguage);

    QList<Row> m_rows;
    QList<HomeRules::UpcomingEntry> m_entries;
};
