#include "KitLogic.h"

#include "Look/Colors.h"
#include "Look/Tokens.h"
#include "MivraModelText/ModelText.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Logic/CardPlacement.h"
#include "UI/Kit/Logic/DownloadDialog.h"
#include "UI/Kit/Logic/LineSpacing.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/SummaryLogic.h"
#include "UI/Kit/Logic/TextHelpers.h"
#include "UI/Kit/ScreenKeeper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QWindow>

namespace {
QString optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QString text = value.toString();
    if (text.isNull())
        text = QStringLiteral(""); // present but empty stays distinct from absent
    return text;
}

std::optional<double> optionalNumber(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return number;
}

QVariantMap mapOf(const QVariant &value)
{
    return value.toMap();
}
} // namespace

KitLogic::KitLogic(QObject *parent) : QObject(parent)
{
    if (Kit::ScreenKeeper *keeper = Kit::ScreenKeeper::shared())
        connect(keeper, &Kit::ScreenKeeper::screensChanged, this, &KitLogic::screensChanged);
}

QColor KitLogic::colorFromHex(const QVariant &hexString, uint fallback) const
{
    return Look::colorFromHex(optionalText(hexString), fallback);
}

QString KitLogic::initialsFor(const QVariant &firstName, const QVariant &lastName,
                              const QVariant &email) const
{
    return Look::initialsFor(optionalText(firstName), optionalText(lastName), optionalText(email));
}

QString KitLogic::firstCharacter(const QString &text) const
{
    return Look::firstGrapheme(text);
}

int KitLogic::characterStart(const QString &text, int position) const
{
    return int(ModelText::characterStart(text, position));
}

QString KitLogic::plainText(const QString &html) const
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString KitLogic::spacedHtml(const QString &html, qreal spacing) const
{
    return Kit::LineSpacing::spacedHtml(html, spacing);
}

QString KitLogic::nameInitials(const QString &name) const
{
    return Kit::nameInitials(name);
}

QColor KitLogic::meetingSpeakerColor(int index) const
{
    const QList<quint32> &palette = Kit::meetingsSpeakerStyle().palette;
    return Look::color(palette[std::max(0, index) % palette.size()]);
}

Kit::InitialsFit KitLogic::fitInitials(qreal width, qreal firstWidth, qreal size, qreal uncovered,
                                       qreal ring) const
{
    return Kit::fitInitials(width, firstWidth, size, uncovered, ring);
}

QString KitLogic::formatDuration(qint64 seconds) const
{
    return Kit::formatDuration(seconds);
}

QString KitLogic::resolveSpeakerTokens(const QString &text) const
{
    return Kit::resolveSpeakerTokens(text);
}

QString KitLogic::durationLabel(double seconds) const
{
    return Kit::durationLabel(seconds);
}

QString KitLogic::roundedInteger(double value) const
{
    return Kit::roundedInteger(value);
}

Kit::Summary::StatusLook KitLogic::statusBadge(const QString &wireStatus) const
{
    return Kit::Summary::statusBadge(wireStatus);
}

QVariantMap KitLogic::kindMeta(const QVariant &kind) const
{
    const Kit::Summary::KindMeta meta = Kit::Summary::kindMeta(optionalText(kind));
    return {{QStringLiteral("label"), meta.label},
            {QStringLiteral("textColor"), meta.textColor},
            {QStringLiteral("backgroundColor"), meta.backgroundColor},
            {QStringLiteral("borderColor"), meta.borderColor},
            {QStringLiteral("dotColor"), meta.dotColor}};
}

QVariantList KitLogic::groupBullets(const QVariant &bullets) const
{
    QVariantList result;
    for (const auto &[kind, items] : Kit::Summary::groupBullets(bullets.toList()))
        result.push_back(
            QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("bullets"), items}});
    return result;
}

QString KitLogic::headingHtml(const QVariant &section, const QVariant &durationHint,
                              bool seekable) const
{
    return Kit::Summary::headingHtml(mapOf(section), optionalNumber(durationHint), seekable);
}

QString KitLogic::bulletHtml(const QVariant &bullet, bool showOwner, const QVariant &durationHint,
                             bool seekable) const
{
    return Kit::Summary::bulletHtml(mapOf(bullet), showOwner, optionalNumber(durationHint),
                                    seekable);
}

bool KitLogic::isDismissed(const QVariant &bullet) const
{
    return Kit::Summary::isDismissed(mapOf(bullet));
}

QVariantList KitLogic::actionBullets(const QVariant &content) const
{
    return Kit::Summary::actionBullets(mapOf(content));
}

QString KitLogic::linkKind(const QString &url) const
{
    switch (Kit::Summary::linkKind(url)) {
    case Kit::Summary::LinkKind::Seek:
        return QStringLiteral("seek");
    case Kit::Summary::LinkKind::Web:
        return QStringLiteral("web");
    case Kit::Summary::LinkKind::Other:
        break;
    }
    return QStringLiteral("other");
}

QVariant KitLogic::seekSeconds(const QString &url) const
{
    const std::optional<double> seconds = Kit::Summary::seekSeconds(url);
    return seconds ? QVariant(*seconds) : QVariant::fromValue(nullptr);
}

bool KitLogic::openExternal(const QString &url) const
{
    return Kit::openExternalUrl(QUrl(url));
}

QList<Kit::Choice> KitLogic::downloadKinds() const
{
    QList<Kit::Choice> kinds;
    for (DownloadKind kind : allDownloadKinds())
        kinds.push_back({rawValue(kind), label(kind)});
    return kinds;
}

QString KitLogic::downloadNotice(const QString &kind) const
{
    const std::optional<DownloadKind> k = downloadKindFromRawValue(kind);
    return k ? Kit::DownloadDialog::noFileNotice(*k) : QString();
}

void KitLogic::keepOnScreen(QWindow *window, int margin) const
{
    if (Kit::ScreenKeeper *keeper = Kit::ScreenKeeper::shared())
        keeper->keep(window, false, margin);
}

QPoint KitLogic::popupOrigin(QWindow *window, QPointF below, QPointF above) const
{
    return Kit::ScreenKeeper::popupOrigin(window, below.toPoint(), above.toPoint());
}

QPoint KitLogic::floatingCardOrigin(QWindow *window, int margin) const
{
    // The screen the user works on.
    QScreen *screen = Kit::ScreenKeeper::mainScreen(window);
    if (!window || !screen)
        return {};
    const QMargins room(margin, margin, margin, margin);
    const QPointF card = Kit::floatingCardOrigin(QRectF(screen->availableGeometry()),
                                                 QSizeF(window->size().shrunkBy(room)));
    return card.toPoint() - QPoint(margin, margin);
}
