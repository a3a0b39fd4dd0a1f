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
    Q_EMIT unsavedKept(key.userId, key.teamId, key.kind);
}

QList<PendingSave *> SaveKeeper::reclaim(const Key &key)
{
    QList<PendingSave *> out;
    for (qsizetype i = 0; i < entryCount();) {
        const Entry &entry = entryAt(i);
        auto *save = qobject_cast<PendingSave *>(entry.held);
        if (!save || !(entry.key == key) || save->isSaving()) {
            ++i;
            continue;
        }
        handBack(i);
        out.append(save);
    }
    return out;
}

bool SaveKeeper::savesUnderWay() const
{
    for (qsizetype i = 0; i < entryCount(); ++i)
        if (auto *save = qobject_cast<PendingSave *>(entryAt(i).held); save && save->isSaving())
            return true;
    return false;
}
