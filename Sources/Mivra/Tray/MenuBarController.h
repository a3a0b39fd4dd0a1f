#pragma once

// The tray item: the "mv" icon (with a dot while an update waits) and its menu, rebuilt from the
// live state each time it opens. Desktop trays show menus through their own renderer, so the
// header's switch is a checkable "Detection" item and the user row a plain item with an avatar.

#include "Contracts/DetectedMeeting.h"
#include "Tray/MenuBarModel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class App;
class QAction;
class QMenu;
class QSystemTrayIcon;

class MenuBarController : public QObject {
    Q_OBJECT
public:
    explicit MenuBarController(App *app, QObject *parent = nullptr);
    ~MenuBarController() override;

    // The state the menu is built from, read now.
    MenuBarModel::Snapshot snapshot() const;
    // Rebuilds the menu (what opening it does).
    void rebuild();
    // Makes the menu; done at creation where a tray shows it (tests make it without one).
    void makeMenu();
    // For tests: where the call on screen is read (the meeting detector by default).
    void setDetectedCall(std::function<std::optional<DetectedMeeting>()> source)
    {
        m_detectedCall = std::move(source);
    }
    // Null where the desktop has no tray.
    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // Runs a menu item's action by its id ("signIn", "openMain", ...).
    void trigger(const QString &action);

    // The 18×18 icon: a blue rounded square with a white "mv", and a dot when `badged`.
    static QImage iconImage(bool badged, qreal scale = 1.0);
    // The user row's round picture, drawn at twice its 32 px: `picture` scaled up or down to fit
    // whole inside it, centred and clipped to the circle; or, without one, `initials` on a grey
    // disc.
    static QImage avatarImage(const QImage &picture, const QString &initials);
    // The user row's round picture: the signed-in user's picture once it is loaded, else their
    // initials on a grey disc ("?" signed out). Asks the picture cache for the picture.
    QImage profileImage();

Q_SIGNALS:
    // A message for the user went out: beside the tray icon, or through the desktop's
    // notifications where no tray shows the icon (an update check's outcome or offer).
    void noticeShown(const QString &message);

private:
    std::optional<DetectedMeeting> detectedCall() const;
    void updateBadge();
    void refreshHeader();
    void showNotice(const QString &message);
    // The user's picture address, when it is a web address.
    QUrl pictureUrl() const;

    QPointer<App> m_app;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_header = nullptr;
    QPointer<QAction> m_profile;
    // The recording clock's ticks, followed while the menu is open.
    QMetaObject::Connection m_clockTicks;
    std::function<std::optional<DetectedMeeting>()> m_detectedCall;
};
