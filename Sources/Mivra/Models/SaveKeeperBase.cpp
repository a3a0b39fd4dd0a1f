/*
 * Holds each object through an entry and makes the keeper its parent. An entry leaves the list
 * through removeAt, handBack or the object's own destruction, while letGo releases the object and
 * leaves the entry. Releasing first cuts the object's connections to the keeper, so its later
 * destruction is not reported here.
 */
#include "Models/SaveKeeperBase.h"

#include <QTimer>

SaveKeeperBase::SaveKeeperBase(QObject *parent) : QObject(parent) {}

SaveKeeperBase::~SaveKeeperBase()
{
    // The things held go with the keeper (its children) without reporting back to it.
    for (const std::unique_ptr<Entry> &entry : m_entries)
        if (entry->held)
            entry->held->disconnect(this);
}

SaveKeeperBase::Entry &SaveKeeperBase::add(std::unique_ptr<Entry> added, QObject *held, bool timed)
{
    Entry *entry = added.get();
    m_entries.push_back(std::move(added));
    if (held) {
        entry->held = held;
        held->setParent(this);
        connect(held, &QObject::destroyed, this, [this, entry] {
            // Gone without being let go: nothing of it can be kept.
            for (qsizetype i = 0; i < entryCount(); ++i) {
                // When destroyed is emitted, the QPointer in the entry is already null, so indexOf
                // could not find it. The entry's address still identifies it, whatever its index
                // has become.
                if (m_entries[size_t(i)].get() == entry) {
                    stopTime(*entry);
                    m_entries.erase(m_entries.begin() + i);
                    Q_EMIT countChanged();
                    return;
                }
            }
        });
        if (timed) {
            entry->limit = new QTimer(this);
            entry->limit->setSingleShot(true);
            // The raw pointer stays good because letGo, handBack and the destroyed handler all
            // delete this timer.
            connect(entry->limit, &QTimer::timeout, this, [this, held] { timeUp(held); });
            entry->limit->start(m_limit);
        }
    }
    Q_EMIT countChanged();
    return *entry;
}

// Entries already let go have a null `held`, so a null argument has to give -1 rather than match
// one of them.
qsizetype SaveKeeperBase::indexOf(const QObject *held) const
{
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (held && m_entries[size_t(i)]->held == held)
            return i;
    return -1;
}

SaveKeeperBase::Entry *SaveKeeperBase::entryOf(const QObject *held) const
{
    const qsizetype index = indexOf(held);
    return index < 0 ? nullptr : m_entries[size_t(index)].get();
}

void SaveKeeperBase::stopTime(Entry &entry)
{
    delete entry.limit;
    entry.limit = nullptr;
}

void SaveKeeperBase::letGo(Entry &entry)
{
    stopTime(entry);
    if (QObject *held = entry.held) {
        held->disconnect(this);
        held->deleteLater();
    }
    entry.held = nullptr;
}

void SaveKeeperBase::removeAt(qsizetype index)
{
    letGo(entryAt(index));
    m_entries.erase(m_entries.begin() + index);
    Q_EMIT countChanged();
}

// Returns null when the entry's thing was already let go. The pointer is read before the erase,
// which destroys the entry.
QObject *SaveKeeperBase::handBack(qsizetype index)
{
    Entry &entry = entryAt(index);
    stopTime(entry);
    QObject *held = entry.held;
    if (held) {
        held->disconnect(this);
        held->setParent(nullptr);
    }
    m_entries.erase(m_entries.begin() + index);
    Q_EMIT countChanged();
    return held;
}
