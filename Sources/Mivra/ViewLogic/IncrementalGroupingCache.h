#pragma once

// Speaker grouping behind the live transcript lists. A live transcript grows every second, so the
// finalized items are grouped once and kept; only the few interim items are regrouped per call.
// Consecutive items with the same key join one group while its total length stays within the
// maximum; an item is never split.

#include <QList>
#include <functional>
#include <optional>

template <typename Item, typename Id, typename Key> class IncrementalGroupingCache {
public:
    using IdOf = std::function<Id(const Item &)>;
    using KeyOf = std::function<Key(const Item &)>;
    using LengthOf = std::function<int(const Item &)>;

    void reset()
    {
        m_processedIds.clear();
        m_finalizedGroups.clear();
        m_processedRevision.reset();
    }

    // The groups of `finalized` followed by `interims`. A changed revision, or a finalized list
    // that no longer starts with what was grouped (first and last processed ids), rebuilds the
    // cache; callers that edit items in place change the revision.
    QList<QList<Item>> groups(const QList<Item> &finalized, const QList<Item> &interims,
                              const IdOf &id, const KeyOf &key, const LengthOf &length,
                              int maxLength, int revision)
    {
        if (!isValid(finalized, id, revision)) {
            m_processedIds.clear();
            m_finalizedGroups.clear();
            m_processedRevision = revision;
        }
        for (qsizetype i = m_processedIds.size(); i < finalized.size(); ++i) {
            m_processedIds.append(id(finalized[i]));
            append(m_finalizedGroups, finalized[i], key, length, maxLength);
        }
        QList<Group> all = m_finalizedGroups;
        for (const Item &item : interims)
            append(all, item, key, length, maxLength);
        QList<QList<Item>> out;
        out.reserve(all.size());
        for (const Group &g : std::as_const(all))
            out.append(g.items);
        return out;
    }

    // What the cache holds (for tests and diagnostics).
    qsizetype processedCount() const { return m_processedIds.size(); }
    std::optional<int> processedRevision() const { return m_processedRevision; }

private:
    struct Group {
        QList<Item> items;
        Key key;
        int length = 0;
    };

    bool isValid(const QList<Item> &finalized, const IdOf &id, int revision) const
    {
        if (!m_processedRevision || *m_processedRevision != revision)
            return false;
        if (m_processedIds.isEmpty())
            return true;
        const qsizetype n = m_processedIds.size();
        return finalized.size() >= n && id(finalized.first()) == m_processedIds.first() &&
               id(finalized[n - 1]) == m_processedIds.last();
    }

    static void append(QList<Group> &groups, const Item &item, const KeyOf &key,
                       const LengthOf &length, int maxLength)
    {
        const Key k = key(item);
        const int len = length(item);
        if (!groups.isEmpty() && groups.last().key == k &&
            qint64(groups.last().length) + len <= maxLength) {
            groups.last().items.append(item);
            groups.last().length += len;
            return;
        }
        groups.append(Group{{item}, k, len});
    }

    QList<Id> m_processedIds;
    QList<Group> m_finalizedGroups;
    std::optional<int> m_processedRevision;
};
