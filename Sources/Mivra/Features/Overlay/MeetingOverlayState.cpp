/*
 * Reads the overlay's stored settings once at construction and writes them back on every set,
 * while a jump into the transcript lives in memory only. Each setter stores the value, persists it
 * and then signals a real change, so whoever reacts finds the new value already handed to the
 * store. A jump is filed by showInTranscript and dropped by consumeNavigationRequest or
 * clearNavigationRequest.
 */
#include "MeetingOverlayState.h"

#include "Preferences/UserDefaults.h"

#include <QJsonObject>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString expandedKey = QStringLiteral("overlay.expanded");
const QString tabStoreKey = QStringLiteral("overlay.tab");
const QString widthKey = QStringLiteral("overlay.width");
const QString heightKey = QStringLiteral("overlay.height");
const QString opacityKey = QStringLiteral("overlay.opacity");

using Tab = MeetingOverlayState::Tab;
// Read in both directions, by tabKey for saving and tabFromKey for loading. A tab without an entry
// would be saved as an empty text and come back as Transcript; a changed text loses the choice
// stored under the old one.
constexpr std::array<std::pair<Tab, const char *>, 4> tabKeys{{
    {Tab::LiveNotes, "notes"},
    {Tab::Transcript, "transcript"},
    {Tab::MeetingNotes, "prep"},
    {Tab::Assistant, "assistant"},
}};

} // namespace

MeetingOverlayState::MeetingOverlayState(QObject *parent)
    : MeetingOverlayState(UserDefaults::standard(), parent)
{
}

MeetingOverlayState::MeetingOverlayState(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    load();
}

QString MeetingOverlayState::tabKey(Tab tab)
{
    for (const auto &[value, key] : tabKeys)
        if (value == tab)
            return QString::fromLatin1(key);
    return {};
}

std::optional<MeetingOverlayState::Tab> MeetingOverlayState::tabFromKey(const QString &key)
{
    for (const auto &[value, text] : tabKeys)
        if (key == QLatin1String(text))
            return value;
    return std::nullopt;
}

void MeetingOverlayState::load()
{
    // Only a stored boolean counts; a number or text leaves the overlay expanded.
    const QJsonValue expanded = m_defaults.value(expandedKey);
    m_expanded = expanded.isBool() ? expanded.toBool() : true;
    const QJsonValue tab = m_defaults.value(tabStoreKey);
    m_tab = tab.isString() ? tabFromKey(tab.toString()).value_or(Tab::Transcript) : Tab::Transcript;

    const double width = m_defaults.number(widthKey).value_or(0);
    const double height = m_defaults.number(heightKey).value_or(0);
    // Both sides must be positive, or neither counts: a stored width of 700 without a height gives
    // 560 x 420, not 700 x 420. A stored 1200 x 200 passes here and is clamped to 980 x 280.
    QSizeF size = width > 0 && height > 0 ? QSizeF(width, height) : defaultSize;
    m_contentSize = QSizeF(std::clamp(size.width(), minWidth, maxWidth),
                           std::clamp(size.height(), minHeight, maxHeight));

    const double opacity = m_defaults.number(opacityKey).value_or(0);
    // The negated test also catches NaN, which std::clamp would let through. Missing, zero,
    // negative and infinite values mean fully opaque, while a small positive one such as 0.1 is
    // raised to 0.35.
    m_opacity = !(opacity > 0) || !std::isfinite(opacity)
                    ? 1.0
                    : std::clamp(opacity, minOpacity, maxOpacity);
}

void MeetingOverlayState::persist()
{
    m_defaults.setValues(QJsonObject{
        {expandedKey, m_expanded},
        {tabStoreKey, tabKey(m_tab)},
        {widthKey, m_contentSize.width()},
        {heightKey, m_contentSize.height()},
        {opacityKey, m_opacity},
    });
}

void MeetingOverlayState::setExpanded(bool expanded)
{
    const bool changed = expanded != m_expanded;
    m_expanded = expanded;
    persist();
    if (changed)
        Q_EMIT expandedChanged();
}

void MeetingOverlayState::setTab(Tab tab)
{
    const bool changed = tab != m_tab;
    m_tab = tab;
    persist();
    if (changed)
        Q_EMIT tabChanged();
}

void MeetingOverlayState::setContentSize(QSizeF size)
{
    // QSizeF compares with a tolerance, so a minute difference is stored without a signal.
    const bool changed = size != m_contentSize;
    m_contentSize = size;
    persist();
    if (changed)
        Q_EMIT contentSizeChanged();
}

void MeetingOverlayState::setOpacity(double opacity)
{
    const bool changed = opacity != m_opacity;
    m_opacity = opacity;
    persist();
    if (changed)
        Q_EMIT opacityChanged();
}

QString MeetingOverlayState::navigationRequestId() const
{
    return m_request ? m_request->id.toString(QUuid::WithoutBraces) : QString();
}

void MeetingOverlayState::showInTranscript(double seconds)
{
    m_request = TranscriptNavigationRequest(seconds);
    Q_EMIT navigationRequestChanged();
    setTab(Tab::Transcript);
    setExpanded(true);
}

void MeetingOverlayState::consumeNavigationRequest(const QString &id)
{
    // Without the first test, an empty id would match the empty text that navigationRequestId
    // gives when nothing is pending, and a change would be signalled for nothing.
    if (!m_request || navigationRequestId() != id)
        return;
    m_request.reset();
    Q_EMIT navigationRequestChanged();
}

void MeetingOverlayState::clearNavigationRequest()
{
    if (!m_request)
        return;
    m_request.reset();
    Q_EMIT navigationRequestChanged();
}
