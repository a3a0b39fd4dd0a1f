#include "MarkdownStyler.h"

#include "Look/Tokens.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocument>
#include <cmath>
#include <limits>
#include <vector>

namespace Kit::Markdown {

namespace {

bool standard(Appearance a)
{
    return a == Appearance::Standard;
}

QColor white(qreal alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(alpha);
    return c;
}

QColor textColor(Appearance a)
{
    return standard(a) ? Look::color(Look::Palette::slate800) : white(0.95);
}
QColor mutedColor(Appearance a)
{
    return standard(a) ? Look::color(Look::Palette::slate400)
                       : Look::color(Look::Pelto::overlayMuted);
}

const QRegularExpression &numberedPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d+)\.\s)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &boldPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\*\*([^*\n]+)\*\*)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &italicPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\*\w])\*([^*\n]+)\*(?![\*\w]))"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &linkPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\[([^\]\n]+)\]\(([^)\n]*)\))"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

QTextCharFormat hiddenFormat()
{
    QTextCharFormat f;
    f.setFontPointSize(0.1);
    f.setForeground(Qt::transparent);
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(0);
    return f;
}

QTextCharFormat kern(qreal amount)
{
    QTextCharFormat f;
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(amount);
    return f;
}

qreal markerWidth(const QString &text, const QFont &font)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

QFont sizedFont(qreal pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointsFromPixels(pixels));
    font.setWeight(weight);
    return font;
}

// Per-character formats of one line, merged in the order the rules apply.
class LineFormats {
public:
    LineFormats(int length, const QTextCharFormat &base) : m_formats(length, base) {}
    void apply(int start, int count, const QTextCharFormat &format)
    {
        const int end = std::min<int>(start + count, int(m_formats.size()));
        for (int i = std::max(start, 0); i < end; ++i)
            m_formats[i].merge(format);
    }
    int length() const { return int(m_formats.size()); }
    QList<QTextLayout::FormatRange> ranges() const
    {
        QList<QTextLayout::FormatRange> result;
        for (int i = 0; i < int(m_formats.size()); ++i) {
            if (!result.isEmpty() && result.last().format == m_formats[i]) {
                ++result.last().length;
                continue;
            }
            result.push_back({i, 1, m_formats[i]});
        }
        return result;
    }

private:
    std::vector<QTextCharFormat> m_formats;
};

void styleInline(LineFormats &formats, const QString &line, Appearance a)
{
    const Metrics &m = metrics(a);
    auto bold = boldPattern().globalMatch(line);
    while (bold.hasNext()) {
        const auto match = bold.next();
        QTextCharFormat f;
        f.setFontWeight(QFont::DemiBold);
        formats.apply(match.capturedStart(1), match.capturedLength(1), f);
        formats.apply(match.capturedStart(0), 2, hiddenFormat());
        formats.apply(match.capturedEnd(0) - 2, 2, hiddenFormat());
    }
    auto italic = italicPattern().globalMatch(line);
    while (italic.hasNext()) {
        const auto match = italic.next();
        QTextCharFormat f;
        f.setFontItalic(true);
        f.setFontPointSize(pointsFromPixels(m.bodySize));
        formats.apply(match.capturedStart(1), match.capturedLength(1), f);
        formats.apply(match.capturedStart(0), 1, hiddenFormat());
        formats.apply(match.capturedEnd(0) - 1, 1, hiddenFormat());
    }
    auto link = linkPattern().globalMatch(line);
    while (link.hasNext()) {
        const auto match = link.next();
        const QColor blue =
            Look::color(standard(a) ? Look::Palette::blue600 : Look::Palette::blue400);
        QTextCharFormat f;
        f.setForeground(blue);
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        f.setUnderlineColor(blue);
        formats.apply(match.capturedStart(1), match.capturedLength(1), f);
        formats.apply(match.capturedStart(0), 1, hiddenFormat());
        formats.apply(match.capturedEnd(1), match.capturedEnd(0) - match.capturedEnd(1),
                      hiddenFormat());
    }
}

} // namespace

const Metrics &metrics(Appearance appearance)
{
    static const Metrics standardMetrics{15.5, 20, 14, 17, 26, 5, 26, 24, 28, 24};
    static const Metrics overlayMetrics{13, 16, 12, 14, 21, 2, 10, 20, 23, 20};
    return standard(appearance) ? standardMetrics : overlayMetrics;
}

LineKind lineKind(const QString &line)
{
    if (line.startsWith(QLatin1String("# ")) && line.size() > 2)
        return LineKind::Heading;
    if (line.startsWith(QLatin1String("` ")) || line == QLatin1String("`"))
        return LineKind::Code;
    if (line.startsWith(u"\u2022 ") || line == u"\u2022")
        return LineKind::Bullet;
    if (numberedPattern().match(line).hasMatch())
        return LineKind::Numbered;
    if (line.startsWith(u'\u2610') || line.startsWith(u'\u2611'))
        return LineKind::Todo;
    if (line.startsWith(QLatin1String("> ")))
        return LineKind::Quote;
    return LineKind::Paragraph;
}

std::optional<int> markerLength(const QString &line)
{
    static const QStringList twoCharacterMarkers = {
        QStringLiteral("# "),      QStringLiteral("> "),      QStringLiteral("` "),
        QStringLiteral("\u2022 "), QStringLiteral("\u2610 "), QStringLiteral("\u2611 ")};
    for (const QString &marker : twoCharacterMarkers) {
        if (line.startsWith(marker))
            return 2;
    }
    const auto match = numberedPattern().match(line);
    if (match.hasMatch())
        return int(match.capturedEnd(0));
    return std::nullopt;
}

std::optional<ListContinuation> listContinuation(const QString &line)
{
    if (line.startsWith(u"\u2022 ") || line == u"\u2022")
        return ListContinuation{QStringLiteral("\u2022"), QStringLiteral("\u2022 ")};
    if (line.startsWith(u'\u2610') || line.startsWith(u'\u2611'))
        return ListContinuation{line.startsWith(u'\u2611') ? QStringLiteral("\u2611")
                                                           : QStringLiteral("\u2610"),
                                QStringLiteral("\u2610 ")};
    const auto match = numberedPattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits;
    for (QChar c : match.captured(1)) {
        if (c.isDigit())
            digits += QString::number(c.digitValue());
    }
    bool ok = false;
    qint64 n = digits.toLongLong(&ok);
    if (!ok)
        n = 0;
    // The largest number has no successor; the list then restarts rather than overflowing.
    const qint64 next = n == std::numeric_limits<qint64>::max() ? 1 : n + 1;
    return ListContinuation{QString::number(n) + u'.',
                            QString::number(next) + QStringLiteral(". ")};
}

const QList<QPair<QString, QString>> &typedConversions()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("### "), QStringLiteral("# ")},
        {QStringLiteral("## "), QStringLiteral("# ")},
        {QStringLiteral("``` "), QStringLiteral("` ")},
        {QStringLiteral("- "), QStringLiteral("\u2022 ")},
        {QStringLiteral("* "), QStringLiteral("\u2022 ")},
        {QStringLiteral("[ ] "), QStringLiteral("\u2610 ")},
        {QStringLiteral("[] "), QStringLiteral("\u2610 ")},
        {QStringLiteral("[x] "), QStringLiteral("\u2611 ")},
        {QStringLiteral("[X] "), QStringLiteral("\u2611 ")},
    };
    return table;
}

QString convertMarkdownLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        for (const auto &[typed, canonical] : typedConversions()) {
            if (line.startsWith(typed)) {
                line.replace(0, typed.size(), canonical);
                break;
            }
        }
    }
    return lines.join(u'\n');
}

QFont bodyFont(Appearance appearance)
{
    return sizedFont(metrics(appearance).bodySize);
}

QTextCharFormat baseFormat(Appearance appearance)
{
    QTextCharFormat f;
    f.setFontPointSize(pointsFromPixels(metrics(appearance).bodySize));
    f.setFontWeight(QFont::Normal);
    f.setForeground(textColor(appearance));
    return f;
}

QTextBlockFormat blockFormat(LineKind kind, Appearance appearance)
{
    const Metrics &m = metrics(appearance);
    QTextBlockFormat f;
    const bool heading = kind == LineKind::Heading;
    // A heading's larger font may grow its line; every other line has exactly the line height.
    f.setLineHeight(m.lineHeight,
                    heading ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight);
    f.setBottomMargin(m.spacingAfter);
    f.setTopMargin(heading ? m.headingSpacingBefore : 0);
    qreal indent = 0;
    switch (kind) {
    case LineKind::Bullet:
        indent = m.bulletIndent;
        break;
    case LineKind::Numbered:
        indent = m.numberIndent;
        break;
    case LineKind::Todo:
        indent = m.todoIndent;
        break;
    case LineKind::Quote:
        indent = 14;
        break;
    default:
        break;
    }
    // A hanging indent: wrapped lines start at the indent, the first line at the margin.
    f.setLeftMargin(indent);
    f.setTextIndent(-indent);
    return f;
}

QList<QTextLayout::FormatRange> lineFormats(const QString &line, Appearance a)
{
    const Metrics &m = metrics(a);
    LineFormats formats(int(line.size()), baseFormat(a));
    const int length = formats.length();
    const QFont body = bodyFont(a);
    switch (lineKind(line)) {
    case LineKind::Heading: {
        QTextCharFormat f;
        f.setFontPointSize(pointsFromPixels(m.headingSize));
        f.setFontWeight(QFont::DemiBold);
        f.setForeground(standard(a) ? Look::color(Look::Palette::slate950) : white(0.95));
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(-0.5);
        formats.apply(0, length, f);
        formats.apply(0, 2, hiddenFormat());
        return formats.ranges();
    }
    case LineKind::Code: {
        QTextCharFormat f;
        f.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        f.setFontFixedPitch(true);
        f.setFontPointSize(pointsFromPixels(m.codeSize));
        f.setBackground(standard(a) ? Look::color(Look::Palette::slate50) : white(0.09));
        formats.apply(0, length, f);
        QTextCharFormat marker;
        marker.setFontPointSize(0.1);
        marker.setForeground(Qt::transparent);
        marker.setBackground(Qt::transparent);
        formats.apply(0, 2, marker);
        return formats.ranges();
    }
    case LineKind::Bullet: {
        QTextCharFormat f;
        f.setForeground(mutedColor(a));
        formats.apply(0, 1, f);
        const qreal gap = m.bulletIndent - markerWidth(QStringLiteral("\u2022 "), body);
        if (gap > 0.5 && length > 1)
            formats.apply(1, 1, kern(gap));
        break;
    }
    case LineKind::Numbered: {
        const QString marker = numberedPattern().match(line).captured(0);
        const int count = int(marker.size());
        QTextCharFormat f;
        f.setForeground(mutedColor(a));
        formats.apply(0, count, f);
        const qreal gap = m.numberIndent - markerWidth(marker, body);
        if (gap > 0.5 && count > 0)
            formats.apply(count - 1, 1, kern(gap));
        break;
    }
    case LineKind::Todo: {
        const bool done = line.startsWith(u'\u2611');
        const int k = std::min(length, 2);
        QTextCharFormat box;
        box.setFontPointSize(pointsFromPixels(m.boxSize));
        box.setForeground(Qt::transparent);
        box.setProperty(TodoBoxProperty, done);
        formats.apply(0, 1, box);
        if (done) {
            QTextCharFormat struck;
            struck.setForeground(mutedColor(a));
            struck.setFontStrikeOut(true);
            formats.apply(k, std::max(length - 2, 0), struck);
        }
        const qreal gap = m.todoIndent - (markerWidth(line.left(1), sizedFont(m.boxSize)) +
                                          markerWidth(QStringLiteral(" "), body));
        if (gap > 0.5 && length > 0)
            formats.apply(k - 1, 1, kern(gap));
        break;
    }
    case LineKind::Quote: {
        QTextCharFormat f;
        f.setForeground(standard(a) ? Look::color(Look::Palette::slate600)
                                    : Look::color(Look::Pelto::overlaySecondary));
        f.setProperty(QuoteBarProperty, true);
        formats.apply(0, length, f);
        QTextCharFormat marker;
        marker.setForeground(Qt::transparent);
        formats.apply(0, 2, marker);
        const qreal gap = 14 - markerWidth(QStringLiteral("> "), body);
        if (gap > 0.5)
            formats.apply(1, 1, kern(gap));
        break;
    }
    case LineKind::Paragraph:
        break;
    }
    styleInline(formats, line, a);
    return formats.ranges();
}

Highlighter::Highlighter(QTextDocument *document, Appearance appearance)
    : QObject(document), m_document(document), m_appearance(appearance)
{
    connect(document, &QTextDocument::contentsChange, this, &Highlighter::onContentsChange);
    restyleAll();
}

void Highlighter::setAppearance(Appearance appearance)
{
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    restyleAll();
}

void Highlighter::restyleBlock(const QTextBlock &block)
{
    if (QTextLayout *layout = block.layout())
        layout->setFormats(lineFormats(block.text(), m_appearance));
}

void Highlighter::restyleAll()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        restyleBlock(block);
    m_document->markContentsDirty(0, m_document->characterCount());
}

void Highlighter::onContentsChange(int position, int, int added)
{
    const QTextBlock last = m_document->findBlock(position + added);
    for (QTextBlock block = m_document->findBlock(position); block.isValid();
         block = block.next()) {
        restyleBlock(block);
        if (block == last)
            break;
    }
}

} // namespace Kit::Markdown
