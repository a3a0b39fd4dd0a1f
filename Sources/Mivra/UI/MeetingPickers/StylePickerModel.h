#pragma once

// The summary style dropdown: the styles in their groups narrowed by the search text, the style
// in force marked, and a choice handed to the meeting's model (which shows it at once and puts the
// old style back when the service refuses). Each opening starts with an empty search.

#include "UI/MeetingPickers/DropdownPicker.h"

#include <QVariantList>

class StylePickerModel : public DropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // [{name, items: [{label, value, current}]}], narrowed by `query`.
    Q_PROPERTY(QVariantList groups READ groupList NOTIFY listChanged)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY listChanged)
    Q_PROPERTY(QString currentStyle READ currentStyle NOTIFY changed)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed)

public:
    explicit StylePickerModel(QObject *parent = nullptr);

    double cardWidth() const override;
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QVariantList groupList() const;
    bool hasResults() const;
    virtual QString currentStyle() const;
    QString currentLabel() const;
    virtual bool canChange() const;
    // Whether the search also looks at the styles' values (the meeting page's looks at names).
    virtual bool searchesValues() const { return false; }

    // Opens only while the style may change; opening clears the search.
    void toggle() override;
    // Closes, asks for the summary tab and switches the meeting to the style (the same style
    // again regenerates the summary of a ready meeting).
    Q_INVOKABLE virtual void choose(const QString &value);

Q_SIGNALS:
    void queryChanged();
    void listChanged();
    void summaryTabRequested();

private:
    QString m_query;
};
