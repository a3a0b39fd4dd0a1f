/*
 * Serves a capped list of chat summaries as rows and works out each subtitle when it is read.
 * setChats replaces the rows with a model reset, while setActive and refreshTimes only announce
 * changed roles, so a view keeps its rows and reads them again. The open chat's id is kept apart
 * from the list and compared on reading, so the two can be set in either order.
 */
#include "Features/Ask/AskSessionsModel.h"

using namespace Qt::StringLiterals;

int AskSessionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chats.size());
}

QVariant AskSessionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AssistantChatSummary &chat = m_chats.at(index.row());
    switch (role) {
    case ChatIdRole:
        return chat.id;
    case TitleRole:
        return chat.title.value_or(u"Untitled chat"_s);
    case SubtitleRole: {
        QStringList parts;
        if (chat.updatedAt)
            parts << relative(chat.updatedAt->date(),
                              m_now.isValid() ? m_now : QDateTime::currentDateTimeUtc());
        if (chat.scope)
            parts << chat.scope->title;
        return parts.join(u" \u00B7 "_s);
    }
    case ActiveRole:
        // An empty active id means no chat is open, so it must not match a chat whose own id is
        // empty.
        return !m_active.isEmpty() && chat.id == m_active;
    default:
        return {};
    }
}

QHash<int, QByteArray> AskSessionsModel::roleNames() const
{
    return {{ChatIdRole, "chatId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {ActiveRole, "active"}};
}

void AskSessionsModel::setChats(const QList<AssistantChatSummary> &chats)
{
    beginResetModel();
    m_chats = chats.mid(0, kChats);
    endResetModel();
}

void AskSessionsModel::setActive(const QString &chatId)
{
    if (chatId == m_active)
        return;
    m_active = chatId;
    // An empty list has no last row to name, so nothing is announced for it.
    if (!m_chats.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_chats.size()) - 1), {ActiveRole});
}

void AskSessionsModel::refreshTimes(int row)
{
    if (row >= int(m_chats.size()) || m_chats.isEmpty())
        return;
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? int(m_chats.size()) - 1 : row;
    Q_EMIT dataChanged(index(first), index(last), {SubtitleRole});
}

QString AskSessionsModel::relative(const QDateTime &when, const QDateTime &now)
{
    const qint64 seconds = when.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 s = std::abs(seconds);
    struct Unit {
        qint64 size;
        const char *name;
    };
    static const Unit units[] = {{365 * 86400, "year"}, {30 * 86400, "month"}, {7 * 86400, "week"},
                                 {86400, "day"},        {3600, "hour"},        {60, "minute"},
                                 {1, "second"}};
    // The largest unit that fits wins and its count is rounded down: 90 seconds give "1 minute
    // ago", 364 days give "12 months ago". The one-second unit takes even 0, so equal times read
    // "0 seconds ago".
    for (const Unit &unit : units) {
        if (s < unit.size && unit.size != 1)
            continue;
        const qint64 n = s / unit.size;
        const QString text =
            QString::number(n) + u' ' + QLatin1String(unit.name) + (n == 1 ? u""_s : u"s"_s);
        return past ? text + u" ago"_s : u"in "_s + text;
    }
    return {};
}
