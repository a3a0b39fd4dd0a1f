#include "Models/SaveKeeper.h"

SaveKeeper::SaveKeeper(QObject *parent) : SaveKeeperBase(parent) {}

bool SaveKeeper::keep(PendingSave *save, const Key &key)
{
    if (!save)
        return false;
    if (indexOf(save) >= 0)
        return true;
    if (!save->isSaving() && !save->saveFailed())
        return false;
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    add(std::move(entry), save, false);
    connect(save, &PendingSave::saveEnded, this, [this, save] { ended(save); });
    return true;
}

void SaveKeeper::ended(PendingSave *save)
{
    if (save->isSaving())
        return;
    const qsizetype index = indexOf(save);
    if (index < 0)
        return;
    if (!save->saveFailed()) {
        removeAt(index);
        return;
    }
    const Key &key = entryAt(index).key;
    Q_EMIT unsavedKept(key.userId, key.teamId, key.kind, key.subject);
}

QList<PendingSave *> SaveKeeper::reclaim(const Key &key)
{
    const auto covers = [&key](const Key &kept) {
        return kept.userId == key.userId && kept.teamId == key.teamId && kept.kind == key.kind &&
               (key.subject.isEmpty() || kept.subject == key.subject);
    };
    QList<PendingSave *> out;
    for (qsizetype i = 0; i < entryCount();) {
        const Entry &entry = entryAt(i);
        auto *save = qobject_cast<PendingSave *>(entry.held);
        if (!save || !covers(entry.key) || save->isSaving()) {
            ++i;
            continue;
        }
        handBack(i);
        out.append(save);
    }
    return out;
}

void SaveKeeper::track(PendingSave *save, const Key &key)
{
    if (!save || key.userId.isEmpty())
        return;
    m_tracked.removeIf([](const Tracked &tracked) { return !tracked.save; });
    m_tracked.append({save, key});
    connect(save, &PendingSave::saveEnded, this, [this, save] {
        if (!save->isSaving())
            m_tracked.removeIf([save](const Tracked &tracked) { return tracked.save == save; });
    });
}

PendingSave *SaveKeeper::running(const Key &key) const
{
    for (qsizetype i = m_tracked.size(); i-- > 0;)
        if (PendingSave *save = m_tracked.at(i).save;
            save && m_tracked.at(i).key == key && save->isSaving())
            return save;
    return nullptr;
}

bool SaveKeeper::savesUnderWay() const
{
    for (const Tracked &tracked : m_tracked)
        if (tracked.save && tracked.save->isSaving())
            return true;
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (auto *save = qobject_cast<PendingSave *>(entryAt(i).held); save && save->isSaving())
            return true;
    return false;
}
