#pragma once

// The tray item: the "mv" icon (with a dot while an update waits) and its menu, rebuilt from the
// live state each time it opens. Desktop trays show menus through their own renderer, so the
// header's switch is a checkable "Detection" item and the user row a plain item with an avatar.

#include "Tray/MenuBarModel.h"

#include <QObject>
#include <QPointer>

class App;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

class MenuBarController : public QObject {
    Q_OBJECT
public:
    explicit MenuBarController(App *app, QObject *parent = nullptr);
    ~MenuBarController() override;

    // The state the menu is built from, read now.
    MenuBarModel::Snapshot snapshot() const;
    // Rebuilds the menu (what opening it does).
    void rebuild();
    // Null where the desktop has no tray.
    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // Runs a menu item's action by its id ("signIn", "openMain", ...).
    void trigger(const QString &action);

    // The 18×18 icon: a rounded square with "mv" cut out, and a dot when `badged`.
    static QImage iconImage(bool badged, qreal scale = 1.0);

private:
    void makeMenu();
    void updateBadge();
    void refreshHeader();

    QPointer<App> m_app;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_header = nullptr;
    QTimer *m_clock = nullptr;
};
