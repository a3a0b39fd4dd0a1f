/*
 * Runs the tray icon and its menu as a thin layer between the app's services and MenuBarModel.
 * Opening the menu takes a snapshot of the recorder, detector, overlay, uploads and updates, lets
 * MenuBarModel::build() turn it into entries, and makes one or more menu items from each entry.
 * Chosen items come back as string ids to trigger(), which calls the matching service; a plain
 * click on the icon takes the same path. Signals from the update monitor, the picture cache and
 * the recording clock refresh the badge, the user row and the header between rebuilds.
 */
#include "Tray/MenuBarController.h"

#include "App/App.h"
#include "Auth/AuthManager.h"
#include "Look/Colors.h"
#include "Look/Tokens.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Notifications/AppNotifier.h"
#include "UI/Kit/Logic/AvatarImageCache.h"
#include "UI/Kit/Logic/Links.h"
#include "Updates/UpdateMonitor.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

using MenuBarModel::Entry;

namespace {

// Absent first or last names go in as empty strings, with the email passed alongside them.
QString initialsOf(const std::optional<AuthUser> &user)
{
    if (!user)
        return QStringLiteral("?");
    return Look::initialsFor(user->firstName.value_or(QString()),
                             user->lastName.value_or(QString()), user->email);
}

} // namespace

QImage MenuBarController::avatarImage(const QImage &picture, const QString &initials)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    if (!picture.isNull()) {
        QPainterPath circle;
        circle.addEllipse(image.rect());
        p.setClipPath(circle);
        // The whole picture, scaled up or down to fit, centred; nothing of it is cut but what
        // falls outside the circle.
        const QSizeF fitted = QSizeF(picture.size()).scaled(image.size(), Qt::KeepAspectRatio);
        // A 200×100 picture is fitted to 64×32 and drawn at (0, 16), leaving transparent bands
        // above and below.
        p.drawImage(QRectF(QPointF((image.width() - fitted.width()) / 2.0,
                                   (image.height() - fitted.height()) / 2.0),
                           fitted),
                    picture);
        // Initials are not used once there is a picture, which is why the loaded handler can pass
        // an empty string for them.
        return image;
    }
    p.setBrush(QColor(0xE5, 0xE7, 0xEB));
    p.drawEllipse(image.rect());
    QFont font = p.font();
    font.setPixelSize(24);
    font.setWeight(QFont::Medium);
    p.setFont(font);
    p.setPen(QColor(0x11, 0x18, 0x27));
    p.drawText(image.rect(), Qt::AlignCenter, initials);
    return image;
}

QImage MenuBarController::iconImage(bool badged, qreal scale)
{
    // Linux panels draw the picture as it is, on light and dark panels alike (nothing tints a
    // template image here): the brand mark in colour, white letters on a mid blue that stands
    // out from both.
    const QColor mark = QColor::fromRgb(Look::Palette::blue500);
    // The drawing below is laid out on an 18-unit square and the painter scales it: at scale 2 the
    // image is 36 pixels wide and the coordinates stay the same.
    const int size = qRound(18 * scale);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawRoundedRect(QRectF(1, 1, 16, 16), 4, 4);
    if (badged) {
        const QRectF dot(10, 0, 8, 8);
        // DestinationOut erases an 8-unit circle from the square, then a 5-unit dot is painted in
        // its middle. The 1.5 units left between them are a transparent ring that sets the dot
        // apart from the square of the same colour. The mode must go back to SourceOver, or the
        // dot and the letters would erase too.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.drawEllipse(dot);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawEllipse(dot.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    QFont font = QApplication::font();
    font.setPixelSize(9);
    font.setBold(true);
    QPainterPath letters;
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("mv");
    const qreal x = (18 - metrics.horizontalAdvance(text)) / 2;
    // addText() takes the baseline, not the top. With an ascent of 8 and a descent of 2 the
    // baseline is 8.5 + 3 = 11.5, which centres the line's height half a unit above the middle of
    // the icon.
    const qreal y = 9 - 0.5 + (metrics.ascent() - metrics.descent()) / 2;
    letters.addText(QPointF(x, y), font, text);
    // The pen is off, so the letter outlines are filled with the brush and get no stroke.
    p.setBrush(Qt::white);
    p.drawPath(letters);
    return image;
}

MenuBarController::MenuBarController(App *app, QObject *parent) : QObject(parent), m_app(app)
{
    m_tray = new QSystemTrayIcon(this);
    // Only a plain click opens the main window; the context menu is left to the tray icon through
    // setContextMenu().
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    trigger(QStringLiteral("openMain"));
            });
    if (m_app) {
        connect(m_app->updateMonitor(), &UpdateMonitor::availableVersionChanged, this,
                &MenuBarController::updateBadge);
        connect(m_app->updateMonitor(), &UpdateMonitor::userCheckFinished, this,
                &MenuBarController::showNotice);
        connect(m_app->updateMonitor(), &UpdateMonitor::updateOffered, this,
                [this] { showNotice(m_app->updateMonitor()->takeOffer()); });
    }
    // The user row shows the picture as soon as it arrives, in a menu already open too.
    connect(&Kit::AvatarImageCache::shared(), &Kit::AvatarImageCache::loaded, this,
            [this](const QUrl &url, const QImage &image) {
                // The cache is shared, so pictures of other people arrive here too; comparing the
                // address keeps them off the user row. m_profile is null when the menu has no user
                // row.
                if (m_profile && !image.isNull() && url == pictureUrl())
                    m_profile->setIcon(QIcon(QPixmap::fromImage(avatarImage(image, {}))));
            });
    // The icon is set before show(), since a tray item without an icon has nothing to display.
    updateBadge();
    // The menu, and with it the widgets' style, is made only where a tray shows it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        makeMenu();
        m_tray->show();
    }
    // An offer the start's check made before this item existed.
    if (m_app)
        showNotice(m_app->updateMonitor()->takeOffer());
}

void MenuBarController::makeMenu()
{
    // A second call does nothing, so the menu's signals are not connected twice.
    if (m_menu)
        return;
    // The menu has no parent, as a QMenu can only have a widget for one, and setContextMenu() does
    // not take ownership. The destructor deletes it.
    m_menu = new QMenu();
    m_tray->setContextMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        rebuild();
        // While recording, the header counts with the recording clock, tick by tick.
        disconnect(m_clockTicks);
        // The phase is read once per opening. A recording that starts while the menu is open is
        // followed from the next opening on.
        Recorder *recorder = m_app ? m_app->recorder() : nullptr;
        if (recorder && recorder->phase() == Recorder::Phase::Recording)
            m_clockTicks = connect(recorder, &Recorder::elapsedChanged, this,
                                   &MenuBarController::refreshHeader);
    });
    connect(m_menu, &QMenu::aboutToHide, this, [this] { disconnect(m_clockTicks); });
    // Filled right away, so the menu has its items before it is first opened.
    rebuild();
}

std::optional<DetectedMeeting> MenuBarController::detectedCall() const
{
    // A source that was set replaces the detector entirely, even when it reports no call.
    if (m_detectedCall)
        return m_detectedCall();
    return m_app ? m_app->detector()->current() : std::nullopt;
}

MenuBarController::~MenuBarController()
{
    // Deleting the menu also deletes the actions it owns. The pointer is null where no menu was
    // made, which delete accepts; the tray icon goes later, as a child of this object.
    delete m_menu;
}

void MenuBarController::showNotice(const QString &message)
{
    // Callers can pass on takeOffer() as it comes: an empty message shows nothing and emits
    // nothing.
    if (message.isEmpty())
        return;
    // Desktop trays show it as a notification beside the icon; a hidden icon (no tray on this
    // desktop) shows nothing, so there the desktop's notifications tell it.
    if (m_tray->isVisible())
        m_tray->showMessage(QStringLiteral("mivra"), message, QSystemTrayIcon::Information, 5000);
    else
        AppNotifier::shared().schedule(QStringLiteral("mivra-notice"), QStringLiteral("mivra"),
                                       std::nullopt, message, std::nullopt, {},
                                       QDateTime::currentDateTimeUtc());
    Q_EMIT noticeShown(message);
}

QUrl MenuBarController::pictureUrl() const
{
    if (!m_app)
        return {};
    const std::optional<AuthUser> &user = m_app->auth()->user();
    if (!user || !user->pictureUrl)
        return {};
    // Strict parsing turns a malformed address into an invalid URL instead of repairing it.
    // Callers get an empty URL for whatever is not a web link, and take that as "no picture".
    const QUrl url(*user->pictureUrl, QUrl::StrictMode);
    return Kit::isWebLink(url) ? url : QUrl();
}

QImage MenuBarController::profileImage()
{
    const QUrl url = pictureUrl();
    QImage picture;
    if (!url.isEmpty()) {
        Kit::AvatarImageCache &cache = Kit::AvatarImageCache::shared();
        picture = cache.cached(url);
        // A picture not in the cache is requested, and the initials are drawn meanwhile. The
        // cache's loaded signal, connected in the constructor, replaces them later.
        if (picture.isNull())
            cache.load(url);
    }
    return avatarImage(picture, initialsOf(m_app ? m_app->auth()->user() : std::nullopt));
}

void MenuBarController::updateBadge()
{
    const QString version = m_app ? m_app->updateMonitor()->availableVersion() : QString();
    QIcon icon;
    // Two sizes, 18 and 36 pixels, let Qt choose the one that suits the screen's density.
    for (qreal scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(iconImage(!version.isEmpty(), scale)));
    m_tray->setIcon(icon);
    m_tray->setToolTip(version.isEmpty() ? QStringLiteral("mivra")
                                         : QStringLiteral("mivra — update ") + version +
                                               QStringLiteral(" available"));
}

// Gathers plain values, so MenuBarModel can work without touching the services. Without an app the
// defaults are returned.
MenuBarModel::Snapshot MenuBarController::snapshot() const
{
    MenuBarModel::Snapshot s;
    if (!m_app)
        return s;
    if (const std::optional<AuthUser> &user = m_app->auth()->user()) {
        s.userName = user->displayName();
        s.userEmail = user->email;
    }
    if (const Recorder *recorder = m_app->recorder()) {
        s.recorderPhase = recorder->phase();
        s.elapsedSeconds = recorder->elapsedSeconds();
    }
    s.detectionEnabled = m_app->detector()->enabled();
    // Detection is read once, so the platform and the title belong to the same call.
    if (const auto current = detectedCall()) {
        s.detectedPlatform = current->platformName();
        s.detectedTitle = current->windowTitle;
    }
    // With no live meeting id both fields keep their defaults.
    if (const MeetingOverlay *overlay = m_app->overlay(); !overlay->liveMeetingId().isEmpty()) {
        s.liveBotStatus = overlay->liveMeetingStatus();
        s.liveBotTitle = overlay->liveMeetingTitle();
    }
    if (PendingUploads *uploads = m_app->uploads())
        s.pendingUploads = uploads->count();
    s.availableVersion = m_app->updateMonitor()->availableVersion();
    return s;
}

void MenuBarController::refreshHeader()
{
    // Changes the text in place and leaves the other items alone, so it can run on each clock tick
    // while the menu is open. The pointer is null until a rebuild has made the header.
    if (m_header)
        m_header->setText(QStringLiteral("mivra — ") + MenuBarModel::statusSubtitle(snapshot()));
}

void MenuBarController::rebuild()
{
    if (!m_menu)
        return;
    // clear() deletes the old actions. m_header is a raw pointer and must be reset by hand, while
    // m_profile is a QPointer and clears itself.
    m_menu->clear();
    m_header = nullptr;
    // One snapshot serves the whole rebuild, so the header, the switch and the rows agree with
    // each other.
    const MenuBarModel::Snapshot s = snapshot();
    for (const Entry &entry : MenuBarModel::build(s)) {
        switch (entry.kind) {
        case Entry::Kind::Separator:
            m_menu->addSeparator();
            break;
        // This one entry becomes two items, a greyed status line and the detection switch. Both
        // take their content from the snapshot.
        case Entry::Kind::Header: {
            m_header =
                m_menu->addAction(QStringLiteral("mivra — ") + MenuBarModel::statusSubtitle(s));
            m_header->setEnabled(false);
            QAction *detection = m_menu->addAction(QStringLiteral("Detection"));
            detection->setCheckable(true);
            // Checked before toggled is connected, so building the menu does not call setEnabled()
            // on the detector.
            detection->setChecked(s.detectionEnabled);
            detection->setToolTip(
                QStringLiteral("Watch for Zoom, Meet, and Teams calls and offer to record"));
            connect(detection, &QAction::toggled, this, [this](bool on) {
                if (m_app)
                    m_app->detector()->setEnabled(on);
                // Runs after the detector has changed, so the fresh snapshot moves the status
                // between "Watching for meetings" and "Meeting detection off" at once.
                refreshHeader();
            });
            break;
        }
        case Entry::Kind::Profile: {
            QAction *profile = m_menu->addAction(QIcon(QPixmap::fromImage(profileImage())),
                                                 entry.text + QStringLiteral("  ") + s.userEmail);
            m_profile = profile;
            connect(profile, &QAction::triggered, this,
                    [this] { trigger(QStringLiteral("openProfile")); });
            break;
        }
        case Entry::Kind::Label:
            m_menu->addAction(entry.text)->setEnabled(false);
            break;
        case Entry::Kind::Action: {
            QAction *item = m_menu->addAction(entry.text);
            item->setEnabled(entry.enabled);
            // The model names only the key: "q" becomes Ctrl+Q and "," becomes Ctrl+,.
            if (!entry.shortcut.isEmpty())
                item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.shortcut.toUpper()));
            if (entry.highlighted) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // The id is copied because the entry lives only as long as this loop, while the
            // connection lasts as long as the item.
            const QString id = entry.action;
            connect(item, &QAction::triggered, this, [this, id] { trigger(id); });
            break;
        }
        }
    }
}

// The ids must match those that MenuBarModel::build() puts in its entries, letter for letter. An
// id without a branch here does nothing, and without an app none of them do.
void MenuBarController::trigger(const QString &action)
{
    if (!m_app)
        return;
    Recorder *recorder = m_app->recorder();
    if (action == QLatin1String("signIn")) {
        m_app->auth()->signInViaWebsite();
    } else if (action == QLatin1String("openProfile")) {
        m_app->navigator()->openAccountSettings(AccountSettingsTab::Details);
        m_app->focus()->focusMainWindow(false);
    } else if (action == QLatin1String("openSettings")) {
        m_app->navigator()->openAccountSettings(AccountSettingsTab::Details);
        m_app->focus()->focusMainWindow(false);
    } else if (action == QLatin1String("startRecording")) {
        if (!recorder)
            return;
        // The call on screen now: one that went away since the menu opened is not copied.
        if (const auto current = detectedCall())
            recorder->prepareForCall(current->windowTitle, current->callUrl.value_or(QString()));
        // The call's title and link are handed over before start(). With no call on screen the
        // recording starts without them, and a call without a link passes an empty string.
        recorder->start();
    } else if (action == QLatin1String("stopRecording")) {
        if (recorder)
            recorder->stop();
    } else if (action == QLatin1String("discardRecording")) {
        if (recorder)
            recorder->discard();
    } else if (action == QLatin1String("openLiveMeeting")) {
        // The meeting in hand opens as it is: no lookup that a failing network could turn into
        // "Meeting unavailable".
        const MeetingRecord meeting = m_app->overlay()->liveMeeting();
        // With no valid meeting in hand, nothing is opened and the main window is not brought
        // forward either.
        if (!meeting.isValid())
            return;
        m_app->navigator()->open(meeting);
        m_app->focus()->focusMainWindow(false);
    } else if (action == QLatin1String("showLiveOverlay")) {
        m_app->overlay()->showLiveOverlay();
    } else if (action == QLatin1String("showMeetingPill")) {
        m_app->overlay()->showMeetingPill();
    } else if (action == QLatin1String("openUploads")) {
        m_app->navigator()->select(Section::Uploading);
        m_app->focus()->focusMainWindow(false);
    } else if (action == QLatin1String("openMain")) {
        m_app->focus()->focusMainWindow(false);
    } else if (action == QLatin1String("checkForUpdates")) {
        m_app->updateMonitor()->checkForUpdates();
    } else if (action == QLatin1String("quit")) {
        m_app->requestQuit();
    }
}
