#pragma once

// Rules of the summary widgets, kept apart from QML so they are tested without a window. Summary
// records arrive as the service's JSON (QVariantMap / QVariantList), so the kit does not depend
// on the API library.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace Kit::Summary {

struct KindMeta {
    QString label;
    QColor textColor;
    QColor backgroundColor;
    QColor borderColor;
    QColor dotColor;
};

// Label and colours of a bullet kind; a null text stands for an absent kind.
KindMeta kindMeta(const QString &kind);
// The 25 known kinds in display order.
const QStringList &kindOrder();

// The bullets of a section grouped by kind: known kinds first in `kindOrder`, then the others by
// code-point order. A bullet without kind belongs to "note".
QList<QPair<QString, QVariantList>> groupBullets(const QVariantList &bullets);

// "%02d:%02d" below one hour, else "%d:%02d:%02d"; empty for no value or a value not finite.
QString clock(std::optional<double> seconds);

// "mivra-seek://750.0": the shortest decimal that reads back to the same double.
QString seekUrl(double seconds);

enum class LinkKind { Seek, Web, Other };
LinkKind linkKind(const QString &url);
// The number of a seek link's host; null when the host is absent or not wholly a number.
std::optional<double> seekSeconds(const QString &url);

// The text a bullet shows: its action item's trimmed text when not empty, else its own text.
QString displayText(const QVariantMap &bullet);
bool isDismissed(const QVariantMap &bullet);

// Rich text (HTML, service text escaped) of a section heading and of a bullet's text. Times
// become "mivra-seek" links only when `seekable`.
QString headingHtml(const QVariantMap &section, std::optional<double> durationHint, bool seekable);
QString bulletHtml(const QVariantMap &bullet, bool showOwner, std::optional<double> durationHint,
                   bool seekable);
// Every bullet of every section whose kind is exactly "action", in order.
QVariantList actionBullets(const QVariantMap &content);

// QML's `statusLook`.
struct StatusLook {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor background MEMBER background)
public:
    QString text;
    QColor color;
    QColor background;
};
// The badge of a meeting status given as the service's wire string ("waiting_room", ...).
StatusLook statusBadge(const QString &wireStatus);
// The badge of a calendar event: the status of its meeting ("Summary ready", "Cancelled" ...), or
// without one whether the notetaker records it ("Recording on", "Not recording").
StatusLook eventStatusBadge(const std::optional<QString> &reviewStatus, bool confirmed);

} // namespace Kit::Summary
