#pragma once

// The earlier chats of the workspace as the dock's popover lists them: title ("Untitled chat"
// when it has none), when it was last updated and which meeting it is about, and which is open.

#include "API/Models/Ask.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

class AskSessionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Ask dock's model owns its chat list.")
public:
    enum Role { ChatIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, ActiveRole };
    // At most this many chats are listed: the first ones, newest first as the service lists them
    // and as an answered chat comes to the front.
    static constexpr int kChats = 200;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AssistantChatSummary> &chats() const { return m_chats; }
    void setChats(const QList<AssistantChatSummary> &chats);
    void setActive(const QString &chatId);
    // The subtitles' "5 minutes ago" is counted when a row reads it: asks the rows shown (all,
    // or the one at `row`) to read it again as the time moves on.
    Q_INVOKABLE void refreshTimes(int row = -1);
    // The time the subtitles count from (tests fix it).
    void setNow(const QDateTime &now) { m_now = now; }

    // "2 hours ago" in English, counted from `now`.
    static QString relative(const QDateTime &when, const QDateTime &now);

private:
    QList<AssistantChatSummary> m_chats;
    QString m_active;
    QDateTime m_now;
};
