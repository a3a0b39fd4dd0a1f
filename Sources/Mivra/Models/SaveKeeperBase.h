#pragma once

// What every keeper of saves whose view went away shares. The program keeps one keeper of each
// kind (action item editors, notes documents, transcript documents) for its whole life. A keeper
// holds each thing a closing view hands it under whose it is (account, workspace, what of theirs)
// as its child, for a bounded time when the keeper has a limit; it lets the thing go once nothing
// is left to save, and forgets an entry whose thing was destroyed under it. What could not be
// saved stays in its entry until a view of the same key takes it back.
//
// The limit is longer than one request may take, so a save that started before it can end: a
// flush never waits longer for a pass under way.

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

class QTimer;

class SaveKeeperBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static constexpr std::chrono::milliseconds defaultLimit{65000};

    // Whose save it is and of what: what is kept goes back only to the same account and
    // workspace, and to a view of the same kind of thing (the same meeting, where it has one).
    struct Key {
        QString userId;
        QString teamId;
        QString kind;    // "action-item", "notes:<scope>", "transcript"
        QString subject; // the meeting, where the kind has one
        bool operator==(const Key &) const = default;
    };

    ~SaveKeeperBase() override;

    // Entries: things held, and what was left unsaved.
    int count() const { return int(m_entries.size()); }

Q_SIGNALS:
    void countChanged();

protected:
    explicit SaveKeeperBase(QObject *parent = nullptr);

    // One thing held, or (once it was let go) what it could not save. A keeper adds what it keeps
    // besides in an entry type of its own.
    struct Entry {
        virtual ~Entry() = default;
        QPointer<QObject> held; // null once only what it left is kept
        Key key;
        QTimer *limit = nullptr; // runs while the thing is held, in a keeper with a limit
        bool expired = false;    // its time ran out
    };

    // Adds the entry, holding `held` (none: the entry keeps only what was left unsaved): the
    // thing becomes the keeper's child, its destruction drops the entry, and with `timed` its
    // time starts (`timeUp` tells when it is over).
    Entry &add(std::unique_ptr<Entry> entry, QObject *held, bool timed);
    qsizetype indexOf(const QObject *held) const;
    Entry *entryOf(const QObject *held) const;
    Entry &entryAt(qsizetype index) const { return *m_entries[size_t(index)]; }
    qsizetype entryCount() const { return qsizetype(m_entries.size()); }
    // Lets the held thing go (it no longer reports here and is deleted later); its entry stays.
    void letGo(Entry &entry);
    // Drops the entry (letting its thing go).
    void removeAt(qsizetype index);
    // Hands the held thing back to the caller, without a parent, and drops its entry.
    QObject *handBack(qsizetype index);
    // The entry's time is over (in a keeper with a limit).
    virtual void timeUp(QObject *held) { Q_UNUSED(held); }

    std::chrono::milliseconds m_limit = defaultLimit;

private:
    void stopTime(Entry &entry);

    std::vector<std::unique_ptr<Entry>> m_entries;
};
