#pragma once

// The meeting page's stored preferences, shared by every meeting page and kept across restarts:
// the insights sidebar folded, the inline video shown, and the notes' scope ("shared" or
// "personal"), which the live meeting screen and the overlay read too.

#include "Preferences/UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MeetingPagePreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A meeting page's preferences are its model's.")
    Q_PROPERTY(
        bool insightsCollapsed READ insightsCollapsed WRITE setInsightsCollapsed NOTIFY changed)
    Q_PROPERTY(bool showVideo READ showVideo WRITE setShowVideo NOTIFY changed)
    Q_PROPERTY(QString notesScope READ notesScope WRITE setNotesScope NOTIFY changed)
public:
    using QObject::QObject;

    // Where they are stored (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);

    bool insightsCollapsed() const;
    void setInsightsCollapsed(bool collapsed);
    bool showVideo() const;
    void setShowVideo(bool show);
    QString notesScope() const;
    // Anything but "shared" or "personal" is ignored.
    void setNotesScope(const QString &scope);

Q_SIGNALS:
    void changed();

private:
    UserDefaults &defaults() const;

    QPointer<UserDefaults> m_defaults;
};
