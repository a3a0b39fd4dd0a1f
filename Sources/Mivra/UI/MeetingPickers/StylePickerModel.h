#pragma once

// The summary style dropdown: the styles in their groups narrowed by the search text, the style
// in force marked, and a choice handed to the meeting's model (which shows it at once and puts the
// old style back when the service refuses). Each opening starts with an empty search.

#include "Models/RowList.h"
#include "UI/MeetingPickers/DropdownPicker.h"

// A line of the style list: a group's name (`header`), or a style of the group above it with its
// label, its value and whether it is the one in force.
class StyleListRow {
    Q_GADGET
    Q_PROPERTY(bool header MEMBER header)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool current MEMBER current)
public:
    QString rowKey; // the group's name, then the style's value for a style
    bool header = false;
    QString title;
    QString value;
    bool current = false;

    QString key() const { return rowKey; }
    bool operator==(const StyleListRow &) const = default;
};

class StylePickerModel : public DropdownPicker {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The groups and their styles, narrowed by `query`.
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY listChanged)
    Q_PROPERTY(QString currentStyle READ currentStyle NOTIFY changed)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed)

public:
    explicit StylePickerModel(QObject *parent = nullptr);

    double cardWidth() const override;
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    // The lines as the meeting's model and the search have them now; `rows` follows them.
    QList<StyleListRow> rowList() const;
    RowList<StyleListRow> *rows() const { return m_rows; }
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
    RowList<StyleListRow> *m_rows;
};
