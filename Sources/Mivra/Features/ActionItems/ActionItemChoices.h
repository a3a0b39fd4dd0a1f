#pragma once

// A short list of choices: the board's filter options, the editor's meetings, members and found
// contacts. Each has a key (what choosing it sets), a title, an optional detail (an e-mail), an
// optional badge ("Member") and whether it is the current choice.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class ActionItemChoices : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Choices belong to the action items models.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Choice {
        QString key;
        QString title;
        QString detail;
        QString badge;
        bool current = false;
        bool operator==(const Choice &) const = default;
    };
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, DetailRole, BadgeRole, CurrentRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_choices.size()); }
    const QList<Choice> &choices() const { return m_choices; }
    Q_INVOKABLE QString keyAt(int row) const;

    // Changes rows in place when only the current mark moved.
    void replace(QList<Choice> choices);
    // Marks the choice with this key as the current one (none when no key matches).
    void setCurrent(const QString &key);

Q_SIGNALS:
    void countChanged();

private:
    QList<Choice> m_choices;
};
