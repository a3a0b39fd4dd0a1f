#pragma once

// The live screen's insights sidebar folds: whether the sidebar is collapsed to its rail and
// which of its sections are open. They are the user's, kept in the defaults under
// "liveInsights…" (collapsed: no; sections: open unless closed). Main thread only.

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

    Q_INVOKABLE void toggleSection(LiveInsightFolds::Section section);
    // A rail button: opens the section, then the sidebar.
    Q_INVOKABLE void openSection(LiveInsightFolds::Section section);

Q_SIGNALS:
    void foldsChanged();

private:
    UserDefaults &defaults() const;
    static QString foldKey(Section section);

    QPointer<UserDefaults> m_defaults;
};
