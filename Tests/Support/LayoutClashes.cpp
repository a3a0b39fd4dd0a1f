#include "LayoutClashes.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

namespace TestSupport {

namespace {

// The QML type's name without the engine's suffix ("MvText_QMLTYPE_12" is "MvText").
QString typeName(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype cut = name.indexOf(QLatin1String("_QML"));
    if (cut > 0)
        name.truncate(cut);
    if (name.startsWith(QLatin1String("QQuick")))
        name.remove(0, 6);
    return name;
}

QString rectText(const QRectF &rect)
{
    return QStringLiteral("(%1,%2 %3×%4)")
        .arg(rect.x(), 0, 'f', 1)
        .arg(rect.y(), 0, 'f', 1)
        .arg(rect.width(), 0, 'f', 1)
        .arg(rect.height(), 0, 'f', 1);
}

QRectF sceneRect(const QQuickItem *item, const QRectF &local)
{
    return item->mapRectToScene(local);
}

QRectF sceneRect(const QQuickItem *item)
{
    return sceneRect(item, QRectF(0, 0, item->width(), item->height()));
}

// Where a text's letters are, in the scene: its laid-out lines, less the spacing under the last
// line that a negative padding takes back (the kit's spaced text).
QRectF lettersRect(const QQuickItem *text)
{
    QRectF rect = text->boundingRect();
    rect.setTop(rect.top() + std::max(0.0, -text->property("topPadding").toDouble()));
    rect.setBottom(rect.bottom() - std::max(0.0, -text->property("bottomPadding").toDouble()));
    return sceneRect(text, rect);
}

bool isButton(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox") ||
           item->inherits("QQuickSpinBox") || item->inherits("QQuickSlider");
}

bool isField(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText");
}

bool isIcon(const QQuickItem *item)
{
    return item->inherits("SvgIcon");
}

// A rectangle drawn with a fill or a border: what a text inside it is read against.
bool isDrawnRectangle(const QQuickItem *item)
{
    if (!item->inherits("QQuickRectangle"))
        return false;
    if (item->property("color").value<QColor>().alpha() > 0)
        return true;
    const QObject *border = item->property("border").value<QObject *>();
    return border && border->property("width").toDouble() > 0 &&
           border->property("color").value<QColor>().alpha() > 0;
}

// The text a reader sees: markup taken out.
QString plainText(const QQuickItem *text)
{
    const QString shown = text->property("text").toString();
    const int format = text->property("textFormat").toInt(); // Plain 0, Rich 1, Auto 2, Md 3, 4
    if (format == 0 || (format == 2 && !Qt::mightBeRichText(shown)))
        return shown;
    if (format == 3)
        return QString(); // markdown: not measured word by word
    return QTextDocumentFragment::fromHtml(shown).toPlainText();
}

// What bounds a text: an item and the rectangle it gives, in the scene; `across` only limits
// the side-to-side extent (a list scrolling up and down cuts its rows at its top and bottom by
// design), `along` only the extent up and down (a table scrolling sideways).
struct Holder {
    const QQuickItem *item = nullptr;
    QRectF rect;
    bool across = false;
    bool along = false;
};

struct Piece {
    const QQuickItem *item;
    QRectF shown;
    int layer;
    bool listed; // held by a scroll area or list: content, not a bar's control
};

// A layer over the one it began in; a floating one still must not cover what does not scroll.
struct Layer {
    int below = 0;
    bool floating = false;
};

struct Walk {
    const LayoutClashOptions &options;
    QRectF window;
    QList<Piece> pieces;
    QStringList found;
    QList<Layer> layers{Layer{}};

    int newLayer(int below, bool floating = false)
    {
        layers.append(Layer{below, floating});
        return int(layers.size() - 1);
    }

    // `clip` is what still shows of the scene under every clipping item above; `card` and `cut`
    // the nearest drawn holder and clipping item; `inPiece` whether a button or field holds this;
    // `scrolls` whether something above scrolls up and down (the window's foot then cuts rows by
    // design).
    struct Above {
        QRectF clip;
        qreal opacity = 1;
        int layer = 0;
        Holder card;
        Holder cut;
        bool inPiece = false;
        bool scrolls = false;
        bool listed = false;
    };

    void visit(const QQuickItem *item, Above above)
    {
        QRectF &clip = above.clip;
        qreal &opacity = above.opacity;
        int &layer = above.layer;
        Holder &card = above.card;
        Holder &cut = above.cut;
        const bool inPiece = above.inPiece;
        if (!item->isVisible() || item->inherits("BlurredShape") ||
            item->property("decorative").toBool() || options.skip.contains(item->objectName()))
            return;
        opacity *= item->opacity();
        if (opacity < 0.01)
            return;
        const QRectF bounds = sceneRect(item);
        if (item->parentItem() && item->parentItem()->inherits("QQuickOverlay"))
            layer = newLayer(layer); // a popup
        const QVariant overlaps = item->property("overlaps");
        if (overlaps.isValid() && !overlaps.toString().isEmpty())
            layer = newLayer(layer);
        if (item->property("floating").toBool())
            layer = newLayer(layer, true);

        // An avatar stack and the like: parts lying over each other by design, one piece.
        const bool onePiece = item->property("partsOverlap").toBool();
        const bool piece = !inPiece && (isButton(item) || isField(item) || isText(item) ||
                                        isIcon(item) || onePiece);
        if (piece) {
            const QRectF drawn = isText(item) ? lettersRect(item) : bounds;
            const QRectF shown = drawn.intersected(clip);
            const bool empty = isText(item) && item->property("text").toString().isEmpty();
            if (!empty && shown.width() > options.tolerance && shown.height() > options.tolerance)
                pieces.append({item, shown, layer, above.listed});
        }
        if (piece && clip.intersects(bounds) &&
            !(isText(item) && item->property("text").toString().isEmpty())) {
            checkInside(item, card, cut, above.scrolls);
            if (isText(item))
                checkWords(item);
        }

        // Along the way a list scrolls, it and a card around it cut what passes their edges
        // by design; a list scrolling sideways is the overflow check's (it reports it).
        const bool flicks = item->inherits("QQuickFlickable");
        const bool sideways =
            flicks && item->property("contentWidth").toDouble() > item->width() + 0.5;
        const bool upDown = flicks && !sideways;
        above.listed = above.listed || flicks;
        if (upDown) {
            card.across = true;
            if (item->property("contentHeight").toDouble() > item->height() + 0.5)
                above.scrolls = true;
        }
        if (sideways)
            card.along = true;
        if (item->clip()) {
            clip = clip.intersected(bounds);
            if (clip.isEmpty())
                return;
            cut = Holder{item, bounds, upDown, sideways};
        }
        if (isButton(item) || isField(item) || item->inherits("QQuickControl") ||
            isDrawnRectangle(item))
            card = Holder{item, bounds, false, false};
        above.inPiece = inPiece || isButton(item) || isField(item) || onePiece;
        // In the order they are drawn; what comes after a shade (a dialog over its dimmed page)
        // is a layer above what came before.
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (const QQuickItem *child : std::as_const(children)) {
            if (typeName(child) == QLatin1String("DimLayer") && child->isVisible() &&
                child->opacity() > 0)
                above.layer = newLayer(above.layer);
            visit(child, above);
        }
    }

    // A piece inside the window, its card and the clip that holds it.
    void checkInside(const QQuickItem *item, const Holder &card, const Holder &cut, bool scrolls)
    {
        const double slack = options.tolerance;
        // A line's leading may reach a little above or below a holder sized to the letters.
        const double leading = isText(item) ? std::max(slack, 4.0) : slack;
        const QRectF drawn = isText(item) ? lettersRect(item) : sceneRect(item);
        const QString verb =
            isText(item) ? QStringLiteral("draws its text") : QStringLiteral("reaches");
        const auto past = [&](const Holder &holder, const QString &what, const QRectF &shown) {
            if (shown.isEmpty())
                return;
            const QRectF room = holder.rect.adjusted(-slack, -leading, slack, leading);
            const bool outside =
                holder.across  ? shown.left() < room.left() || shown.right() > room.right()
                : holder.along ? shown.top() < room.top() || shown.bottom() > room.bottom()
                               : !room.contains(shown);
            if (!outside)
                return;
            found << QStringLiteral("%1 %2 %3 past %4%5 %6")
                         .arg(describeItem(item), verb, rectText(drawn), what,
                              holder.item ? QStringLiteral(" ") + describeItem(holder.item)
                                          : QString(),
                              rectText(holder.rect));
        };
        // The window cuts what the clip around it lets through (a row scrolled half out of its
        // list is the list's).
        past(Holder{nullptr, window, scrolls, false}, QStringLiteral("the window"),
             cut.item ? drawn.intersected(cut.rect) : drawn);
        if (card.item)
            past(card, QStringLiteral("its card"), drawn);
        if (cut.item && cut.item != card.item)
            past(cut, QStringLiteral("the clip of"), drawn);
    }

    void checkWords(const QQuickItem *text)
    {
        const double slack = options.tolerance;
        // A word broken across lines: the column is narrower than an ordinary word.
        const int wrap = text->property("wrapMode").toInt(); // WordWrap 1, Anywhere 3, Wrap 4
        if ((wrap == 1 || wrap == 4) && text->property("lineCount").toInt() > 1) {
            const QFontMetricsF metrics(text->property("font").value<QFont>());
            static const QRegularExpression space(QStringLiteral("\\s+"));
            const QStringList words = plainText(text).split(space, Qt::SkipEmptyParts);
            const double width = text->width() - text->property("leftPadding").toDouble() -
                                 text->property("rightPadding").toDouble();
            for (const QString &word : words) {
                if (word.size() > 24)
                    continue; // a link or a path may break where it must
                if (metrics.horizontalAdvance(word) > width + slack) {
                    found << QStringLiteral("%1 breaks the word \"%2\" (%3 wide) in a %4 column")
                                 .arg(describeItem(text), word)
                                 .arg(metrics.horizontalAdvance(word), 0, 'f', 1)
                                 .arg(width, 0, 'f', 1);
                    break;
                }
            }
        }
    }

    // Whether `over` floats in a corner above `under`, a control that is no list's content.
    bool floatsOver(const Piece &over, const Piece &under) const
    {
        const Layer &layer = layers.at(over.layer);
        return layer.floating && layer.below == under.layer && !under.listed;
    }

    void compare()
    {
        const double slack = options.tolerance;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            for (qsizetype j = i + 1; j < pieces.size(); ++j) {
                const Piece &a = pieces.at(i);
                const Piece &b = pieces.at(j);
                if (a.layer != b.layer && !floatsOver(a, b) && !floatsOver(b, a))
                    continue;
                const QRectF both = a.shown.intersected(b.shown);
                // A placeholder or an icon inside a field is the field's.
                const auto inField = [](const Piece &inner, const Piece &field) {
                    return isField(field.item) && field.shown.contains(inner.shown);
                };
                if (inField(a, b) || inField(b, a))
                    continue;
                if (both.width() > slack && both.height() > slack)
                    found << QStringLiteral("%1 %2 lies over %3 %4")
                                 .arg(describeItem(a.item), rectText(a.shown), describeItem(b.item),
                                      rectText(b.shown));
            }
        }
    }
};

} // namespace

QString describeItem(const QQuickItem *item)
{
    QString text = typeName(item);
    if (!item->objectName().isEmpty())
        text += QStringLiteral(" '%1'").arg(item->objectName());
    if (const QQmlContext *context = qmlContext(item)) {
        const QString file = context->baseUrl().fileName();
        const QString id = context->nameForObject(const_cast<QQuickItem *>(item));
        if (!file.isEmpty())
            text += QStringLiteral(" (%1%2)").arg(file, id.isEmpty() ? QString() : u'#' + id);
    }
    if (item->inherits("QQuickText")) {
        QString shown = item->property("text").toString().simplified();
        if (shown.size() > 30)
            shown = shown.left(29) + u'…';
        text += QStringLiteral(" \"%1\"").arg(shown);
    }
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            text += QStringLiteral(" in '%1'").arg(at->objectName());
            break;
        }
    }
    return text;
}

QStringList layoutClashes(QQuickItem *root, const LayoutClashOptions &options)
{
    Walk walk{options, {}, {}, {}};
    if (!root || !root->window())
        return {QStringLiteral("no window to lay out")};
    walk.window = QRectF(QPointF(0, 0), root->window()->size());
    QRectF clip = walk.window;
    qreal opacity = 1;
    for (const QQuickItem *above = root->parentItem(); above; above = above->parentItem()) {
        if (!above->isVisible())
            return {};
        opacity *= above->opacity();
        if (above->clip())
            clip = clip.intersected(sceneRect(above));
    }
    Walk::Above above;
    above.clip = clip;
    above.opacity = opacity;
    walk.visit(root, above);
    walk.compare();
    return walk.found;
}

} // namespace TestSupport
