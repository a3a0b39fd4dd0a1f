#pragma once

// The live screen's insights sidebar folds: whether the sidebar is collapsed to its rail and
// which of its sections are open. They are the user's, kept in the defaults under
// "liveInsights…" (collapsed: no; sections: open unless closed). A screen without room for the
// open sidebar beside its columns shows the rail whatever was kept; there the user opens the
// sidebar over the columns for a while, and the kept choice stays as it was. Main thread only.

#include "Preferences/UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class LiveInsightFolds : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The live screen's model owns its sidebar folds.")
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY foldsChanged)
    Q_PROPERTY(bool speakersOpen READ speakersOpen NOTIFY foldsChanged)
    Q_PROPERTY(bool questionsOpen READ questionsOpen NOTIFY foldsChanged)
    Q_PROPERTY(bool topicsOpen READ topicsOpen NOTIFY foldsChanged)
    // Whether the screen has room for the open sidebar beside its columns (the screen says).
    Q_PROPERTY(bool fitsBeside READ fitsBeside WRITE setFitsBeside NOTIFY foldsChanged)
    // The sidebar shows its sections: beside the columns, or over them.
    Q_PROPERTY(bool open READ open NOTIFY foldsChanged)
    // The sidebar is open over the columns, its rail holding its place beside them.
    Q_PROPERTY(bool over READ over NOTIFY foldsChanged)

public:
    enum class Section { Speakers, Questions, Topics };
    Q_ENUM(Section)

    explicit LiveInsightFolds(QObject *parent = nullptr);

    // Where the folds are stored (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);

    bool collapsed() const;
    void setCollapsed(bool collapsed);
    bool speakersOpen() const { return sectionOpen(Section::Speakers); }
    bool questionsOpen() const { return sectionOpen(Section::Questions); }
    bool topicsOpen() const { return sectionOpen(Section::Topics); }
    bool sectionOpen(Section section) const;
    bool fitsBeside() const { return m_fitsBeside; }
    void setFitsBeside(bool fits);
    bool open() const { return m_fitsBeside ? !collapsed() : m_over; }
    bool over() const { return !m_fitsBeside && m_over; }

    Q_INVOKABLE void toggleSection(LiveInsightFolds::Section section);
    // A rail button: opens the section, then the sidebar.
    Q_INVOKABLE void openSection(LiveInsightFolds::Section section);
    // The sidebar's panel button: folds or opens it (kept where the screen has room for it,
    // over the columns for now where it has not).
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void foldsChanged();

private:
    UserDefaults &defaults() const;
    static QString foldKey(Section section);

    QPointer<UserDefaults> m_defaults;
    bool m_fitsBeside = true;
    bool m_over = false;
};
