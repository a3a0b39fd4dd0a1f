#include "SummaryLogic.h"

#include "TextHelpers.h"
#include "Tokens.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace Kit::Summary {

namespace {

KindMeta family(const QString &label, QRgb text, QRgb background, QRgb border, QRgb dot)
{
    return {label, color(text), color(background), color(border), color(dot)};
}

KindMeta gray(const QString &label)
{
    return family(label, Palette::gray600, Palette::gray50, Palette::gray200, Palette::gray400);
}

QVariantMap mapOf(const QVariant &value)
{
    return value.toMap();
}

// A present, non-null text of a JSON map.
std::optional<QString> textOf(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString colorCss(QRgb rgb)
{
    return color(rgb).name();
}

// A text that is wholly a decimal or exponent-form number: no white space, no group separators.
std::optional<double> strictDouble(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// One time of a summary: blue and underlined, a seek link when it can be read and seeking is on.
QString timeRun(const QString &raw, std::optional<double> durationHint, bool seekable,
                const QString &fontCss)
{
    const std::optional<double> secs = healedSeconds(raw, durationHint);
    QString label = clock(secs);
    if (label.isEmpty())
        label = raw;
    const QString style = QStringLiteral("color:%1;text-decoration:underline;%2")
                              .arg(colorCss(Palette::blue700), fontCss);
    const QString url = seekable && secs ? seekUrl(*secs) : QString();
    if (!url.isEmpty())
        return QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
            .arg(url.toHtmlEscaped(), style, escaped(label));
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped(label));
}

} // namespace

KindMeta kindMeta(const QString &kind)
{
    if (kind.isNull())
        return gray(QStringLiteral("Note"));
    static const QHash<QString, KindMeta> table = [] {
        QHash<QString, KindMeta> t;
        auto green = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::green700, Palette::green50,
                          Palette::green200, Palette::green500);
        };
        auto blue = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::blue700, Palette::blue50, Palette::blue200,
                          Palette::blue500);
        };
        auto amber = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::amber700, Palette::amber50,
                          Palette::amber200, Palette::amber500);
        };
        auto red = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::red700, Palette::red50, Palette::red200,
                          Palette::red500);
        };
        auto teal = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::teal700, Palette::teal50, Palette::teal200,
                          Palette::teal500);
        };
        auto indigo = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::indigo700, Palette::indigo50,
                          Palette::indigo200, Palette::indigo500);
        };
        auto purple = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::purple700, Palette::purple50,
                          Palette::purple200, Palette::purple500);
        };
        auto sky = [](const char *l) {
            return family(QString::fromUtf8(l), Palette::sky700, Palette::sky50, Palette::sky200,
                          Palette::sky500);
        };
        t.insert(QStringLiteral("decision"), green("Decision"));
        t.insert(QStringLiteral("progress"), green("Progress"));
        t.insert(QStringLiteral("strength"), green("Strength"));
        t.insert(QStringLiteral("action"), blue("Action"));
        t.insert(QStringLiteral("update"), blue("Update"));
        t.insert(QStringLiteral("announcement"), blue("Announcement"));
        t.insert(QStringLiteral("risk"), amber("Risk"));
        t.insert(QStringLiteral("concern"), amber("Concern"));
        t.insert(QStringLiteral("objection"), amber("Objection"));
        t.insert(QStringLiteral("blocker"), red("Blocker"));
        t.insert(QStringLiteral("pain"), red("Pain point"));
        t.insert(QStringLiteral("followup"), teal("Follow-up"));
        t.insert(QStringLiteral("metric"), teal("Metric"));
        t.insert(QStringLiteral("plan"), indigo("Plan"));
        t.insert(QStringLiteral("goal"), indigo("Goal"));
        t.insert(QStringLiteral("requirement"), indigo("Requirement"));
        t.insert(QStringLiteral("key-point"), indigo("Key point"));
        t.insert(QStringLiteral("feedback"), purple("Feedback"));
        t.insert(QStringLiteral("assessment"), purple("Assessment"));
        t.insert(QStringLiteral("question"), sky("Question"));
        t.insert(QStringLiteral("answer"), sky("Answer"));
        t.insert(QStringLiteral("demo"), sky("Demo"));
        t.insert(QStringLiteral("slide"), gray(QStringLiteral("Slide")));
        t.insert(QStringLiteral("note"), gray(QStringLiteral("Note")));
        t.insert(QStringLiteral("overview"),
                 family(QStringLiteral("Overview"), Palette::gray500, Palette::gray50,
                        Palette::gray200, Palette::gray400));
        return t;
    }();
    const auto it = table.constFind(kind);
    return it != table.constEnd() ? *it : gray(kind);
}

const QStringList &kindOrder()
{
    static const QStringList order = {
        QStringLiteral("decision"),   QStringLiteral("action"),       QStringLiteral("risk"),
        QStringLiteral("blocker"),    QStringLiteral("pain"),         QStringLiteral("requirement"),
        QStringLiteral("objection"),  QStringLiteral("update"),       QStringLiteral("progress"),
        QStringLiteral("plan"),       QStringLiteral("key-point"),    QStringLiteral("slide"),
        QStringLiteral("demo"),       QStringLiteral("metric"),       QStringLiteral("question"),
        QStringLiteral("answer"),     QStringLiteral("strength"),     QStringLiteral("concern"),
        QStringLiteral("assessment"), QStringLiteral("feedback"),     QStringLiteral("goal"),
        QStringLiteral("followup"),   QStringLiteral("announcement"), QStringLiteral("note"),
        QStringLiteral("overview"),
    };
    return order;
}

QList<QPair<QString, QVariantList>> groupBullets(const QVariantList &bullets)
{
    QHash<QString, QVariantList> byKind;
    for (const QVariant &bullet : bullets) {
        const std::optional<QString> kind =
            textOf(mapOf(bullet.toMap().value(QStringLiteral("metadata"))), QStringLiteral("kind"));
        byKind[kind.value_or(QStringLiteral("note"))].push_back(bullet);
    }
    QList<QPair<QString, QVariantList>> groups;
    for (const QString &kind : kindOrder()) {
        if (byKind.contains(kind))
            groups.push_back({kind, byKind.take(kind)});
    }
    QStringList rest = byKind.keys();
    // QString's operator< compares UTF-16 units; for the kinds the service sends that is the
    // code-point order (surrogates aside).
    std::sort(rest.begin(), rest.end());
    for (const QString &kind : rest)
        groups.push_back({kind, byKind.value(kind)});
    return groups;
}

std::optional<double> seconds(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    QList<double> numbers;
    for (const QString &piece : text.split(u':', Qt::SkipEmptyParts)) {
        if (const std::optional<double> value = strictDouble(piece))
            numbers.push_back(*value);
    }
    switch (numbers.size()) {
    case 1:
        return numbers[0];
    case 2:
        return numbers[0] * 60 + numbers[1];
    case 3:
        return numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
    default:
        return std::nullopt;
    }
}

std::optional<double> healedSeconds(const QString &text, std::optional<double> durationHint)
{
    const std::optional<double> value = seconds(text);
    if (!value || !durationHint || *durationHint <= 0 || *value <= *durationHint + 120)
        return value;
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return value;
    const std::optional<double> decimal = strictDouble(pieces[0] + u'.' + pieces[1]);
    if (decimal && *decimal <= *durationHint + 120)
        return decimal;
    return value;
}

QString clock(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 9e18)
        return {};
    const qint64 s = static_cast<qint64>(std::trunc(*value));
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString seekUrl(double value)
{
    if (!std::isfinite(value))
        return {};
    QString number = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(u'.') && !number.contains(u'e'))
        number += QStringLiteral(".0");
    // Scheme plus a number is always a well-formed URI ("+" is allowed in a host name there),
    // though QUrl's stricter host check would refuse "1e+16".
    return QStringLiteral("mivra-seek://") + number;
}

LinkKind linkKind(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    if (scheme == QLatin1String("mivra-seek"))
        return LinkKind::Seek;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return LinkKind::Web;
    return LinkKind::Other;
}

std::optional<double> seekSeconds(const QString &url)
{
    // The host is read from the text itself: QUrl would lower-case or reject "1e+16" as a host.
    const QString prefix = QStringLiteral("mivra-seek://");
    if (!url.startsWith(prefix))
        return std::nullopt;
    QString host = url.mid(prefix.size());
    const qsizetype stop = host.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (stop >= 0)
        host.truncate(stop);
    return strictDouble(host);
}

QString displayText(const QVariantMap &bullet)
{
    const QVariant item = bullet.value(QStringLiteral("actionItem"));
    if (item.isValid() && !item.isNull()) {
        const QString edited = item.toMap().value(QStringLiteral("text")).toString().trimmed();
        if (!edited.isEmpty())
            return edited;
    }
    return bullet.value(QStringLiteral("text")).toString();
}

bool isDismissed(const QVariantMap &bullet)
{
    return mapOf(bullet.value(QStringLiteral("actionItem")))
               .value(QStringLiteral("status"))
               .toString() == QLatin1String("dismissed");
}

QString headingHtml(const QVariantMap &section, std::optional<double> durationHint, bool seekable)
{
    const std::optional<QString> heading = textOf(section, QStringLiteral("heading"));
    QString html =
        QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(colorCss(Palette::gray900),
                 escaped(resolveSpeakerTokens(heading.value_or(QStringLiteral("Untitled")))));
    const QVariantMap range = mapOf(section.value(QStringLiteral("timeRange")));
    const QString start = textOf(range, QStringLiteral("start")).value_or(QString());
    if (start.isEmpty())
        return html;
    const QString regular = QStringLiteral("font-size:16px;font-weight:400;");
    const QString punct = QStringLiteral("<span style=\"color:%1;%2\">%3</span>");
    const QString gray = colorCss(Palette::gray500);
    html += punct.arg(gray, regular, QStringLiteral(" ("));
    html += timeRun(start, durationHint, seekable, regular);
    const QString end = textOf(range, QStringLiteral("end")).value_or(QString());
    if (!end.isEmpty()) {
        html += punct.arg(gray, regular, QStringLiteral(" to "));
        html += timeRun(end, durationHint, seekable, regular);
    }
    html += punct.arg(gray, regular, QStringLiteral(")"));
    return html;
}

QString bulletHtml(const QVariantMap &bullet, bool showOwner, std::optional<double> durationHint,
                   bool seekable)
{
    QString html;
    const QVariantMap metadata = mapOf(bullet.value(QStringLiteral("metadata")));
    const QString owner = textOf(metadata, QStringLiteral("owner")).value_or(QString());
    if (showOwner && !owner.isEmpty())
        html +=
            QStringLiteral("<span style=\"font-weight:500\">%1 \u2014 </span>").arg(escaped(owner));
    const QString body = escaped(resolveSpeakerTokens(displayText(bullet)));
    html += isDismissed(bullet) ? QStringLiteral("<s>%1</s>").arg(body) : body;
    const QString start =
        textOf(mapOf(metadata.value(QStringLiteral("timestamp"))), QStringLiteral("start"))
            .value_or(QString());
    if (!start.isEmpty())
        html += QStringLiteral("&nbsp;&nbsp;") + timeRun(start, durationHint, seekable, QString());
    return html;
}

QVariantList actionBullets(const QVariantMap &content)
{
    QVariantList result;
    for (const QVariant &section : content.value(QStringLiteral("sections")).toList()) {
        for (const QVariant &bullet : section.toMap().value(QStringLiteral("bullets")).toList()) {
            if (textOf(mapOf(bullet.toMap().value(QStringLiteral("metadata"))),
                       QStringLiteral("kind")) == QStringLiteral("action"))
                result.push_back(bullet);
        }
    }
    return result;
}

StatusLook statusBadge(const QString &wireStatus)
{
    struct Row {
        const char *wire;
        const char *text;
        QRgb color;
        QRgb background;
    };
    static const Row rows[] = {
        {"scheduled", "Scheduled", Palette::blue700, Palette::blue50},
        {"joining", "Joining", Palette::amber700, Palette::amber50},
        {"waiting_room", "Waiting room", Palette::amber700, Palette::amber50},
        {"in_call", "In call", Palette::red700, Palette::red50},
        {"recorded", "Recorded", Palette::amber700, Palette::amber50},
        {"transcribing", "Transcribing", Palette::amber700, Palette::amber50},
        {"transcribed", "Transcribed", Palette::amber700, Palette::amber50},
        {"analyzing", "Analyzing", Palette::amber700, Palette::amber50},
        {"ready", "Ready", Palette::green700, Palette::green50},
        {"failed", "Failed", Palette::red700, Palette::red50},
        {"deleted", "Deleted", Palette::red700, Palette::red50},
    };
    for (const Row &row : rows) {
        if (wireStatus == QLatin1String(row.wire))
            return {QString::fromUtf8(row.text), color(row.color), color(row.background)};
    }
    return {QStringLiteral("Unknown"), color(Palette::gray500), color(Palette::gray100)};
}

} // namespace Kit::Summary
