#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The window's keyboard shortcuts, seen by an application-wide event filter so they work whichever
// control has the focus: Ctrl (or Meta) with J toggles Ask, with K opens search, with comma opens
// the account settings.
class ShellShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit ShellShortcuts(QObject *parent = nullptr);
    ~ShellShortcuts() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();
    void askToggled();
    void searchRequested();
    void settingsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_enabled = true;
};
