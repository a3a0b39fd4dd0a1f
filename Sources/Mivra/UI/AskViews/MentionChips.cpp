/*
 * Draws mention chips as pictures and sets them into the text of a document. `format` stores a
 * chip in a character format and `chipOf` reads it back; the `Handler` that `install` registers
 * does so when the document measures or paints the object. Sizing, drawing and placement all rest
 * on `layoutOf`, so they agree on width, elision and height. `image` keeps finished pictures in
 * one process-wide cache, which document chips and `MentionChipItem` share.
 */
#include "UI/AskViews/MentionChips.h"

#include "UI/AskViews/AskViewTypes.h"
#include "UI/Kit/SvgIcon.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MentionChips {
namespace {

enum Property {
    MentionProperty = QTextFormat::UserProperty + 170,
    PendingProperty,
    IdProperty,
};

constexpr qreal kPadX = 6;
constexpr qreal kPadY = 2;
constexpr qreal kGap = 4;
constexpr qreal kIcon = 12;
const QColor kBackground(0xEF, 0xF6, 0xFF); // blue 50
const QColor kTitle(0x1D, 0x4E, 0xD8);      // blue 700
const QColor kDate(0x3B, 0x82, 0xF6);       // blue 500

QFont chipFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(kFontPixels);
    return font;
}

struct Layout {
    QString title;
    QString date;
    qreal titleWidth = 0;
    qreal dateWidth = 0;
    QSizeF size;
};

Layout layoutOf(const Face &face)
{
    const QFontMetricsF metrics(chipFont());
    Layout l;
    l.date = face.date;
    l.dateWidth = l.date.isEmpty() ? 0 : metrics.horizontalAdvance(l.date);
    // The date is never shortened; the title gives way. Without a date the fixed part is 12 + 12 +
    // 4 = 28 px, so a 240 px limit leaves 212 for the title. A date 40 px wide adds 44 and leaves
    // 168.
    const qreal fixed = 2 * kPadX + kIcon + kGap + (l.date.isEmpty() ? 0 : kGap + l.dateWidth);
    const QString &title = face.title;
    const qreal room = std::max<qreal>(0, kMaxWidth - fixed);
    const qreal whole = metrics.horizontalAdvance(title);
    l.title = whole <= room ? title : metrics.elidedText(title, Qt::ElideRight, room);
    // The ellipsis alone can be wider than the room left, so the width is capped to keep the sum
    // within the limit.
    l.titleWidth = std::min(metrics.horizontalAdvance(l.title), room);
    l.size = QSizeF(std::min(std::ceil(fixed + l.titleWidth), kMaxWidth),
                    std::ceil(metrics.height() + 2 * kPadY));
    return l;
}

QImage drawChip(const Face &face, qreal ratio)
{
    const Layout l = layoutOf(face);
    // The image is sized in device pixels, but once its ratio is set the painter works in logical
    // ones: a 100 x 20 chip at ratio 2 is 200 x 40 pixels and is still drawn with the same
    // coordinates. The transparent fill is needed because a new `QImage` holds undefined pixels.
    QImage image((l.size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), l.size), 6, 6);
    painter.fillPath(shape, kBackground);
    const qreal iconTop = (l.size.height() - kIcon) / 2;
    QColor iconColor = kTitle;
    iconColor.setAlphaF(0.7);
    const QImage icon = SvgIcon::templateIcon(
        face.kind == u"meeting"_s ? u"calendar-days"_s : u"user"_s,
        QSize(int(std::ceil(kIcon * ratio)), int(std::ceil(kIcon * ratio))), iconColor);
    // Without an icon its space stays blank, since the text position and `layoutOf` count it in
    // either case.
    if (!icon.isNull())
        painter.drawImage(QRectF(kPadX, iconTop, kIcon, kIcon), icon);
    const QFont font = chipFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal baseline = kPadY + metrics.ascent();
    qreal x = kPadX + kIcon + kGap;
    painter.setPen(kTitle);
    painter.drawText(QPointF(x, baseline), l.title);
    if (!l.date.isEmpty()) {
        x += l.titleWidth + kGap;
        painter.setPen(kDate);
        painter.drawText(QPointF(x, baseline), l.date);
    }
    return image;
}

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

int drawCount = 0;

// Where a chip stands in its line: its text on the line's baseline. The layout centres an object
// on half the x-height of its format's font above the baseline (the only placement that reaches
// below it), so the object is made tall enough that the chip, drawn at `top` inside it, has its
// text on the baseline.
struct Placement {
    QSizeF object;
    qreal top = 0;
};

Placement placementOf(const Face &face, const QTextCharFormat &format)
{
    const QSizeF chip = size(face);
    const qreal below = kPadY + QFontMetricsF(chipFont()).descent();
    const qreal above = chip.height() - below;
    const qreal halfX = QFontMetrics(format.font()).xHeight() / 2.;
    // The object reaches (height + halfX) / 2 above the baseline and (height - halfX) / 2 below
    // it, and each must hold the chip's part. For a chip 20 high with 5 below, 15 above and halfX
    // 3.5, the larger need is 30 - 3.5 = 26.5, rounded up to 27; `top` is then 15.25 - 15 = 0.25.
    const qreal height = std::ceil(std::max(2 * above - halfX, 2 * below + halfX));
    return Placement{QSizeF(chip.width(), height), (height + halfX) / 2 - above};
}

// Lays out and draws the chips of one document.
class Handler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        const std::optional<Chip> chip = chipOf(format.toCharFormat());
        return chip ? placementOf(faceOf(chip->mention), format.toCharFormat()).object : QSizeF();
    }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        const std::optional<Chip> chip = chipOf(format.toCharFormat());
        if (!chip)
            return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        const Face face = faceOf(chip->mention);
        // Must be the same calculation as in `intrinsicSize`, since `rect` has the size reported
        // there and `top` is an offset inside it.
        const Placement place = placementOf(face, format.toCharFormat());
        painter->drawImage(QRectF(rect.topLeft() + QPointF(0, place.top), size(face)),
                           image(face, chip->pending, ratio));
    }
};

} // namespace

QTextCharFormat format(const Chip &chip)
{
    QTextCharFormat f;
    f.setObjectType(kObjectType);
    // `placementOf` is worked out for this alignment; with another one the chip's text would leave
    // the baseline.
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    f.setProperty(MentionProperty, QVariant::fromValue(chip.mention));
    f.setProperty(PendingProperty, chip.pending);
    f.setProperty(IdProperty, chip.id);
    return f;
}

std::optional<Chip> chipOf(const QTextCharFormat &format)
{
    if (format.objectType() != kObjectType || !format.hasProperty(MentionProperty))
        return std::nullopt;
    Chip chip;
    chip.mention = format.property(MentionProperty).value<AssistantAskMention>();
    chip.pending = format.boolProperty(PendingProperty);
    chip.id = format.intProperty(IdProperty);
    return chip;
}

Face faceOf(const AssistantAskMention &mention)
{
    // Any kind other than "meeting" becomes "person", so such mentions share the person icon and
    // cached pictures.
    return Face{mention.kind == u"meeting"_s ? u"meeting"_s : u"person"_s,
                AskViews::mentionTitle(mention),
                AskViews::mentionDate(mention).value_or(QString())};
}

QString label(const AssistantAskMention &mention)
{
    // Drops the leading "@" of the token: "@Weekly sync · Mar 3" gives "Weekly sync · Mar 3".
    return AskViews::mentionToken(mention).mid(1);
}

QString shownTitle(const Face &face)
{
    return layoutOf(face).title;
}

QSizeF size(const Face &face)
{
    return layoutOf(face).size;
}

QImage image(const Face &face, bool pending, qreal ratio)
{
    // One picture per look: kind, title, date, state and scale.
    const QString key = face.kind + u'|' + face.title + u'|' + face.date + u'|' +
                        (pending ? u"true"_s : u"false"_s) + u'|' + QString::number(ratio);
    const auto found = cache().constFind(key);
    if (found != cache().constEnd())
        return *found;
    // Counts cache misses only, so `drawn()` stays the same when a look is asked for again.
    ++drawCount;
    QImage picture = drawChip(face, ratio);
    if (pending) {
        // The whole chip at 60 %, not each of its parts.
        QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
        faded.setDevicePixelRatio(ratio);
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.6);
        painter.drawImage(QPointF(0, 0), picture);
        painter.end();
        picture = faded;
    }
    cache().insert(key, picture);
    return picture;
}

int drawn()
{
    return drawCount;
}

void install(QTextDocument *document)
{
    // A handler that is already a direct child means the work is done, so repeated calls add
    // nothing. The document owns the handler and deletes it.
    if (!document || document->findChild<Handler *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The registration belongs to the document's current layout, so a custom layout has to be set
    // before this call.
    document->documentLayout()->registerHandler(kObjectType, new Handler(document));
}

} // namespace MentionChips

#include "MentionChips.moc"
