#pragma once

// The kit's rules for QML: colour parsing, initials, status and kind looks, summary text and
// links. Everything is computed by MivraKitLogic; this only converts to QML values.

#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Logic/Choice.h"
#include "UI/Kit/Logic/SummaryLogic.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class KitLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit KitLogic(QObject *parent = nullptr);

    // Absent texts are undefined or null in QML.
    Q_INVOKABLE QColor colorFromHex(const QVariant &hexString, uint fallback) const;
    Q_INVOKABLE QString initialsFor(const QVariant &firstName, const QVariant &lastName,
                                    const QVariant &email) const;
    Q_INVOKABLE QString firstCharacter(const QString &text) const;
    // Where the user-perceived character holding UTF-16 offset `position` starts: a text cut there
    // never ends inside a character (half a flag, an emoji without its skin tone).
    Q_INVOKABLE int characterStart(const QString &text, int position) const;
    // The words a rich text shows, without its markup (what assistive tools read for it).
    Q_INVOKABLE QString plainText(const QString &html) const;
    // Rich text whose lines stand `spacing` apart (Kit::LineSpacing::spacedHtml).
    Q_INVOKABLE QString spacedHtml(const QString &html, qreal spacing) const;
    // A speaker bubble's initials for a name, and a meeting speaker's colour by position when the
    // service sends none.
    Q_INVOKABLE QString nameInitials(const QString &name) const;
    Q_INVOKABLE QColor meetingSpeakerColor(int index) const;
    Q_INVOKABLE Kit::InitialsFit fitInitials(qreal width, qreal firstWidth, qreal size,
                                             qreal uncovered, qreal ring) const;
    Q_INVOKABLE QString formatDuration(qint64 seconds) const;
    Q_INVOKABLE QString resolveSpeakerTokens(const QString &text) const;
    Q_INVOKABLE QString durationLabel(double seconds) const;
    Q_INVOKABLE QString roundedInteger(double value) const;

    // The badge of a meeting status wire string.
    Q_INVOKABLE Kit::Summary::StatusLook statusBadge(const QString &wireStatus) const;
    // {label, textColor, backgroundColor, borderColor, dotColor}; undefined/null is no kind.
    Q_INVOKABLE QVariantMap kindMeta(const QVariant &kind) const;
    // [{kind, bullets}] in display order.
    Q_INVOKABLE QVariantList groupBullets(const QVariant &bullets) const;
    Q_INVOKABLE QString headingHtml(const QVariant &section, const QVariant &durationHint,
                                    bool seekable) const;
    Q_INVOKABLE QString bulletHtml(const QVariant &bullet, bool showOwner,
                                   const QVariant &durationHint, bool seekable) const;
    Q_INVOKABLE bool isDismissed(const QVariant &bullet) const;
    Q_INVOKABLE QVariantList actionBullets(const QVariant &content) const;

    // What a click on a link in summary text means: "seek", "web" or "other".
    Q_INVOKABLE QString linkKind(const QString &url) const;
    // The seconds of a seek link, or null.
    Q_INVOKABLE QVariant seekSeconds(const QString &url) const;
    // Opens http/https links in the browser; anything else is refused.
    Q_INVOKABLE bool openExternal(const QString &url) const;

    // Where a floating card's `window` goes: the top right of the free area of the screen that
    // holds the window with the keyboard (else of the card's own screen). A window with `margin`
    // of room around its card (for a shadow) is placed by the card.
    Q_INVOKABLE QPoint floatingCardOrigin(QWindow *window, int margin = 0) const;
    // Keeps `window` inside the free area of its screen whenever the screens change
    // (Kit::ScreenKeeper), for a window the program places itself; with `margin`, the window less
    // that room on every side is kept inside. Called again with another margin, it keeps that one.
    Q_INVOKABLE void keepOnScreen(QWindow *window, int margin = 0) const;
    // Where the popup `window` goes beside its control: its origin `below` the control when it
    // fits there, else `above` it, inside the free area of the screen (Kit::popupOrigin).
    Q_INVOKABLE QPoint popupOrigin(QWindow *window, QPointF below, QPointF above) const;

    // The download dialog's tabs in order, and its text for a kind without a file.
    Q_INVOKABLE QList<Kit::Choice> downloadKinds() const;
    Q_INVOKABLE QString downloadNotice(const QString &kind) const;

Q_SIGNALS:
    // A screen changed, came or went, and the kept windows are back on screen: a window placed
    // by a rule of its own (a popup under its button) places itself again.
    void screensChanged();
};
