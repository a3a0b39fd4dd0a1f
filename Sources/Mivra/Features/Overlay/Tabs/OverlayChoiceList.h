#pragma once

// A short list of choices for the assistant tab's menus and legend: each with the value it
// stands for, its label, whether it is the current one (or switched on), an icon and a tooltip.
// Replacing the choices with the same values in the same order changes rows in place.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class OverlayChoiceList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The assistant tab fills its choices.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    struct Choice {
        QString value;
        QString label;
        bool selected = false;
        QString icon = {};
        QString help = {};
        bool operator==(const Choice &) const = default;
    };
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole, SelectedRole, IconRole, HelpRole };

    using QAbstractListModel::QAbstractListModel;

    void setChoices(const QList<Choice> &choices);
    const QList<Choice> &choices() const { return m_choices; }
    int count() const { return int(m_choices.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Choice> m_choices;
};
