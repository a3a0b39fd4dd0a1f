/*
 * Finds out whether the user wants less motion and signals changes of that answer. On KDE the
 * answer is read once from kdeglobals; elsewhere the settings portal is asked for two keys and
 * watched for changes, with the gsettings program as the fallback when the bus is down or neither
 * key gives an answer. The parsers in MotionRules turn each source's wording into one optional,
 * where true means reduced and empty means the source said nothing usable. Each route ends in
 * apply(), which drops repeats.
 */
#include "Platform/Desktop/ReducedMotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <utility>

namespace Desktop {

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSettings[] = "org.freedesktop.portal.Settings";
constexpr char kGnomeInterface[] = "org.gnome.desktop.interface";
constexpr char kAnimations[] = "enable-animations";
constexpr char kAppearance[] = "org.freedesktop.appearance";
constexpr char kReducedMotion[] = "reduced-motion";

// The portal wraps its answers in variants, older versions twice.
QVariant unwrap(QVariant value)
{
    // A loop, so one wrapping, two or none all come out as the plain value.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool isKde()
{
    // The variable is a colon-separated list, so "X-Custom:KDE" counts as KDE as well.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    for (const QByteArray &name : desktop.split(':')) {
        if (name.trimmed().compare("KDE", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

namespace MotionRules {

// The two keys have opposite senses: enable-animations true gives false here, while reduced-motion
// 1 gives true. Another key, a wrong type or an unknown number gives no answer rather than false,
// so that the caller can tell silence from "motion is fine".
std::optional<bool> fromPortal(const QString &nameSpace, const QString &key, const QVariant &value)
{
    const QVariant plain = unwrap(value);
    if (!plain.isValid())
        return std::nullopt;
    if (nameSpace == QLatin1String(kGnomeInterface) && key == QLatin1String(kAnimations)) {
        if (plain.userType() != QMetaType::Bool)
            return std::nullopt;
        return !plain.toBool();
    }
    if (nameSpace == QLatin1String(kAppearance) && key == QLatin1String(kReducedMotion)) {
        bool ok = false;
        const uint wish = plain.toUInt(&ok);
        // toUInt() would also convert the text "1", so a string is refused by its type.
        if (!ok || plain.userType() == QMetaType::QString)
            return std::nullopt;
        // 0: no preference, 1: reduced motion; anything else is unknown to us.
        if (wish > 1)
            return std::nullopt;
        return wish == 1;
    }
    return std::nullopt;
}

// The value printed is that of enable-animations, hence the inversion: "false" means reduced
// motion. Other output, even an empty one, is no answer.
std::optional<bool> fromGsettings(const QByteArray &output)
{
    const QByteArray value = output.trimmed();
    if (value == "true")
        return false;
    if (value == "false")
        return true;
    return std::nullopt;
}

std::optional<bool> fromKdeglobals(const QByteArray &text)
{
    bool inKde = false;
    // The last setting wins; two flags rather than an optional, which g++ 12 warns about here.
    bool said = false;
    bool off = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            // Only this exact header counts; a nested group such as "[KDE][Other]" ends the
            // section.
            inKde = line == "[KDE]";
            continue;
        }
        if (!inKde)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        QByteArray key = line.left(equals).trimmed();
        // Flags such as "[$i]" (locked) follow the key.
        if (const qsizetype flags = key.indexOf('['); flags > 0)
            key = key.left(flags).trimmed();
        if (key != "AnimationDurationFactor")
            continue;
        bool ok = false;
        const double factor = line.mid(equals + 1).trimmed().toDouble(&ok);
        // Each matching line overwrites both flags, so an unreadable or negative value after a
        // good one takes the answer back to none. A factor of 0 gives true, 0.5 gives false.
        said = ok && factor >= 0;
        off = said && factor == 0;
    }
    return said ? std::optional<bool>(off) : std::nullopt;
}

} // namespace MotionRules

ReducedMotion::ReducedMotion(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
}

void ReducedMotion::start()
{
    if (isKde()) {
        readKdeglobals();
        return;
    }
    if (!m_bus.isConnected()) {
        readGsettings();
        return;
    }
    // Subscribed before the first read, so a change made while the read is under way is not
    // missed.
    m_bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                  QString::fromLatin1(kSettings), QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    readPortal();
}

void ReducedMotion::allowHelpers()
{
    if (m_helpersAllowed)
        return;
    m_helpersAllowed = true;
    // The exchange clears the held request, so it runs once; if none was held, a later
    // readGsettings() goes straight ahead.
    if (std::exchange(m_gsettingsHeld, false))
        readGsettings();
}

void ReducedMotion::readPortal()
{
    // Sends one asynchronous read and stores its answer in the member that `into` points to. An
    // error reply stores nothing but still counts as settled, otherwise portalSettled() would
    // never run.
    const auto ask = [this](const char *nameSpace, const char *key,
                            std::optional<bool> ReducedMotion::*into) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
            QString::fromLatin1(kSettings), QStringLiteral("ReadOne"));
        call << QString::fromLatin1(nameSpace) << QString::fromLatin1(key);
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kTimeoutMs), this);
        // Counted as each call goes out; the replies are handled from the event loop, after both
        // calls below are made, so the count reaches zero only with the second reply.
        ++m_portalPending;
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, nameSpace, key, into] {
                    watcher->deleteLater();
                    const QDBusPendingReply<QDBusVariant> reply = *watcher;
                    if (!reply.isError()) {
                        this->*into = MotionRules::fromPortal(QString::fromLatin1(nameSpace),
                                                              QString::fromLatin1(key),
                                                              QVariant::fromValue(reply.value()));
                    }
                    if (--m_portalPending == 0)
                        portalSettled();
                });
    };
    ask(kAppearance, kReducedMotion, &ReducedMotion::m_appearance);
    ask(kGnomeInterface, kAnimations, &ReducedMotion::m_animationsOff);
}

void ReducedMotion::portalSettled()
{
    // Only when both keys are silent is gsettings asked. Otherwise one yes is enough:
    // reduced-motion 0 with animations switched off still gives reduced.
    if (!m_appearance && !m_animationsOff) {
        readGsettings();
        return;
    }
    apply(m_appearance.value_or(false) || m_animationsOff.value_or(false));
}

void ReducedMotion::onSettingChanged(const QString &nameSpace, const QString &key,
                                     const QDBusVariant &value)
{
    const std::optional<bool> wish =
        MotionRules::fromPortal(nameSpace, key, QVariant::fromValue(value));
    // The signal also reports settings of no interest here, and a value that cannot be read, such
    // as a reduced-motion of 2, leaves the last known one standing.
    if (!wish)
        return;
    // fromPortal() accepts just two pairs of namespace and key, so the namespace alone tells which
    // member to update.
    if (nameSpace == QLatin1String(kAppearance))
        m_appearance = wish;
    else
        m_animationsOff = wish;
    apply(m_appearance.value_or(false) || m_animationsOff.value_or(false));
}

// Until allowHelpers() is called the request is only noted, and no process starts. When the
// program is missing, fails or prints something else, the current state stays as it is.
void ReducedMotion::readGsettings()
{
    if (!m_helpersAllowed) {
        m_gsettingsHeld = true;
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return;
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // A child of the process, so it goes away with it. A helper killed at the limit ends as a
    // crash exit, which the handler below ignores.
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    limit->setInterval(kTimeoutMs);
    connect(limit, &QTimer::timeout, process, &QProcess::kill);
    connect(process, &QProcess::finished, this,
            [this, process](int code, QProcess::ExitStatus how) {
                process->deleteLater();
                if (how != QProcess::NormalExit || code != 0)
                    return;
                if (const std::optional<bool> wish =
                        MotionRules::fromGsettings(process->readAllStandardOutput()))
                    apply(*wish);
            });
    // A process that never started emits no finished(), so it has to be disposed of here; other
    // errors are left to the finished handler, or to the time limit.
    connect(process, &QProcess::errorOccurred, this, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(program, {QStringLiteral("get"), QString::fromLatin1(kGnomeInterface),
                             QString::fromLatin1(kAnimations)});
    limit->start();
}

void ReducedMotion::readKdeglobals()
{
    // A small local file; read at once.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile file(QDir(config).filePath(QStringLiteral("kdeglobals")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The read is capped at 256 KiB; a setting beyond that is not seen.
    if (const std::optional<bool> wish = MotionRules::fromKdeglobals(file.read(256 * 1024)))
        apply(*wish);
}

void ReducedMotion::apply(bool reduced)
{
    // Several sources and signals may repeat the same answer; listeners hear only of a real
    // change.
    if (m_reduced == reduced)
        return;
    m_reduced = reduced;
    emit reducedChanged(reduced);
}

} // namespace Desktop
