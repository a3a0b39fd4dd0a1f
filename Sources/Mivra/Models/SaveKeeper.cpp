#include "Models/SaveKeeper.h"

SaveKeeper::SaveKeeper(QObject *parent) : QObject(parent) {}

SaveKeeper::~SaveKeeper()
{
    // The saves go with the keeper (its children) without reporting back to it.
    for (const Entry &entry : std::as_const(m_entries))
        if (entry.save)
            entry.save->disconnect(this);
}

bool SaveKeeper::keep(PendingSave *save, const Key &key)
{
    if (!save)
        return false;
    for (const Entry &entry : std::as_const(m_entries))
        if (entry.save == save)
            return true;
    if (!save->isSaving() && !save->saveFailed())
        return false;
    save->setParent(this);
    connect(save, &PendingSave::saveEnded, this, [this, save] { ended(save); });
    connect(save, &QObject::destroyed, this, [this, save] { forget(save); });
    m_entries.append({save, key});
    Q_EMIT countChanged();
    return true;
}

void SaveKeeper::ended(PendingSave *save)
{
    if (save->isSaving())
        return;
    if (!save->saveFailed()) {
        forget(save);
        save->disconnect(this);
        save->deleteLater();
        return;
    }
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.save == save) {
            Q_EMIT unsavedKept(entry.key.userId, entry.key.teamId, entry.key.kind);
            return;
        }
    }
}

void SaveKeeper::forget(PendingSave *save)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).save.isNull() || m_entries.at(i).save == save) {
            m_entries.removeAt(i);
            Q_EMIT countChanged();
            return;
        }
    }
}

QList<PendingSave *> SaveKeeper::reclaim(const Key &key)
{
    QList<PendingSave *> out;
    for (qsizetype i = 0; i < m_entries.size();) {
        PendingSave *save = m_entries.at(i).save;
        if (!save || !(m_entries.at(i).key == key) || save->isSaving()) {
            ++i;
            continue;
        }
        m_entries.removeAt(i);
        save->disconnect(this);
        save->setParent(nullptr);
        out.append(save);
    }
    if (!out.isEmpty())
        Q_EMIT countChanged();
    return out;
}
