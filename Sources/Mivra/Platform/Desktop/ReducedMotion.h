#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class QDBusVariant;

// The desktop's wish for reduced motion (animations switched off). GNOME and GTK desktops answer
// through the settings portal or gsettings, KDE through an animation speed of zero in kdeglobals.
// Nothing here blocks: the reader starts "off" and asks in the background, each question with a
// short timeout. gsettings, a program of its own, runs only once helpers are allowed: starting a
// process costs the caller's thread a fork, which the start keeps out of its first frame.
namespace Desktop {

namespace MotionRules {

// One portal setting: "org.gnome.desktop.interface" "enable-animations" (a boolean) or
// "org.freedesktop.appearance" "reduced-motion" (1 asks for less motion). Empty when the setting
// is another or its value is not understood.
std::optional<bool> fromPortal(const QString &nameSpace, const QString &key, const QVariant &value);
// What `gsettings get org.gnome.desktop.interface enable-animations` prints.
std::optional<bool> fromGsettings(const QByteArray &output);
// The text of kdeglobals: `AnimationDurationFactor` of its [KDE] group, zero meaning no motion.
std::optional<bool> fromKdeglobals(const QByteArray &text);

} // namespace MotionRules

class ReducedMotion : public QObject {
    Q_OBJECT

public:
    explicit ReducedMotion(const QDBusConnection &bus, QObject *parent = nullptr);

    bool reduced() const { return m_reduced; }
    // Asks once, in the background; the portal's later changes are followed.
    void start();
    // From now on a read may run a helper program (gsettings); one held back runs now.
    void allowHelpers();

    // How long each question may take.
    static constexpr int kTimeoutMs = 1500;

signals:
    void reducedChanged(bool reduced);

private slots:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void readPortal();
    void portalSettled();
    void readGsettings();
    void readKdeglobals();
    void apply(bool reduced);

    QDBusConnection m_bus;
    bool m_reduced = false;
    int m_portalPending = 0;
    bool m_helpersAllowed = false;
    bool m_gsettingsHeld = false;
    std::optional<bool> m_appearance;
    std::optional<bool> m_animationsOff;
};

} // namespace Desktop
