/*
 * Turns the JSON-like maps of a meeting summary into what the views show: rich text for headings
 * and bullets, bullets grouped by kind, and labels with colours for kinds and statuses. Times in
 * headings and bullets share one path, from the raw text to seconds, then to a clock label and,
 * where seeking is on, a seek link that can later be read back to seconds. Text from the maps is
 * HTML-escaped before it enters the markup. Missing or null fields fall back to defaults instead
 * of failing, and apart from constant tables no state is kept.
 */
#include "SummaryLogic.h"

#include "Look/Tokens.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "TextHelpers.h"
#include "ViewLogic/ServiceTime.h"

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
    return {label, Look::color(text), Look::color(background), Look::color(border),
            Look::color(dot)};
}

KindMeta gray(const QString &label)
{
    return family(label, Look::Palette::gray600, Look::Palette::gray50, Look::Palette::gray200,
                  Look::Palette::gray400);
}

// A value that is absent or not a map gives an empty map, so nested lookups can be chained without
// checking each level.
QVariantMap mapOf(const QVariant &value)
{
    return value.toMap();
}

// A present, non-null text of a JSON map.
std::optional<QString> textOf(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    // Both checks are needed: an absent key gives an invalid value, while a null from Qt's JSON
    // conversion is valid but null. An empty string counts as present, so callers that want it
    // treated as missing test for that themselves.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QString escaped(const QString &text)
{
    // Escaping has to come first; the other way round, the inserted line breaks would be escaped
    // and shown as text.
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString colorCss(QRgb rgb)
{
    return Look::color(rgb).name();
}

// One time of a summary: blue and underlined, a seek link when it can be read and seeking is on.
QString timeRun(const QString &raw, std::optional<double> durationHint, bool seekable,
                const QString &fontCss)
{
    const std::optional<double> secs = ServiceTime::healedSeconds(raw, durationHint);
    // A time that gives no clock label is shown in its raw wording, so the reader still sees what
    // the summary said.
    QString label = clock(secs);
    if (label.isEmpty())
        label = raw;
    const QString style = QStringLiteral("color:%1;text-decoration:underline;%2")
                              .arg(colorCss(Look::Palette::blue700), fontCss);
    const QString url = seekable && secs ? seekUrl(*secs) : QString();
    // All values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%1" inside the label would be taken for a place to fill.
    if (!url.isEmpty())
        return QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
            .arg(url.toHtmlEscaped(), style, escaped(label));
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped(label));
}

} // namespace

// A null kind reads as a note. A kind missing from the table gets the gray look with its own text
// as the label, so "budget" shows as "budget". The lookup is case-sensitive.
KindMeta kindMeta(const QString &kind)
{
    if (kind.isNull())
        return gray(QStringLiteral("Note"));
    // The table is built on the first call that needs it and only read after that.
    static const QHash<QString, KindMeta> table = [] {
        QHash<QString, KindMeta> t;
        auto green = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::green700, Look::Palette::green50,
                          Look::Palette::green200, Look::Palette::green500);
        };
        auto blue = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::blue700, Look::Palette::blue50,
                          Look::Palette::blue200, Look::Palette::blue500);
        };
        auto amber = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::amber700, Look::Palette::amber50,
                          Look::Palette::amber200, Look::Palette::amber500);
        };
        auto red = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::red700, Look::Palette::red50,
                          Look::Palette::red200, Look::Palette::red500);
        };
        auto teal = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::teal700, Look::Palette::teal50,
                          Look::Palette::teal200, Look::Palette::teal500);
        };
        auto indigo = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::indigo700, Look::Palette::indigo50,
                          Look::Palette::indigo200, Look::Palette::indigo500);
        };
        auto purple = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::purple700, Look::Palette::purple50,
                          Look::Palette::purple200, Look::Palette::purple500);
        };
        auto sky = [](const char *l) {
            return family(QString::fromUtf8(l), Look::Palette::sky700, Look::Palette::sky50,
                          Look::Palette::sky200, Look::Palette::sky500);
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
        // This kind keeps the gray background, border and dot but has a lighter text than gray()
        // gives, so it is spelled out in full.
        t.insert(QStringLiteral("overview"),
                 family(QStringLiteral("Overview"), Look::Palette::gray500, Look::Palette::gray50,
                        Look::Palette::gray200, Look::Palette::gray400));
        return t;
    }();
    const auto it = table.constFind(kind);
    return it != table.constEnd() ? *it : gray(kind);
}

// Holds the same kinds as the table in kindMeta. A kind added there but not here still gets its
// colours, but groupBullets would put its group after all the listed ones.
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

// Bullets of kinds note, risk, zeta, none and budget come out as risk, note (two bullets), budget,
// zeta: listed kinds in their fixed order, then the others sorted. Within a group the bullets keep
// their input order.
QList<QPair<QString, QVariantList>> groupBullets(const QVariantList &bullets)
{
    QHash<QString, QVariantList> byKind;
    for (const QVariant &bullet : bullets) {
        const std::optional<QString> kind =
            textOf(mapOf(bullet.toMap().value(QStringLiteral("metadata"))), QStringLiteral("kind"));
        // A bullet without a kind joins the notes, in line with the label kindMeta gives a null
        // kind.
        byKind[kind.value_or(QStringLiteral("note"))].push_back(bullet);
    }
    QList<QPair<QString, QVariantList>> groups;
    for (const QString &kind : kindOrder()) {
        // take() also removes the group, so what is left in the hash after this loop is exactly
        // the kinds the fixed order doesn't list.
        if (byKind.contains(kind))
            groups.push_back({kind, byKind.take(kind)});
    }
    QStringList rest = byKind.keys();
    // By code point: UTF-16 units would put a character past the basic plane (a surrogate pair)
    // before U+E000-U+FFFF.
    std::sort(rest.begin(), rest.end(), [](const QString &a, const QString &b) {
        const QList<uint> ua = a.toUcs4();
        const QList<uint> ub = b.toUcs4();
        return std::lexicographical_compare(ua.cbegin(), ua.cend(), ub.cbegin(), ub.cend());
    });
    for (const QString &kind : rest)
        groups.push_back({kind, byKind.value(kind)});
    return groups;
}

// Fractions are cut, not rounded: 65.9 gives "01:05". From one hour on the hours appear without
// padding, so 3725 gives "1:02:05". An empty result means there is no time to show.
QString clock(std::optional<double> value)
{
    // The size limit protects the cast below: converting a double beyond the range of a 64-bit
    // integer is undefined, and 9e18 lies just under that range's end.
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
    // The shortest form still reads back as the same double. A whole number gets a decimal part,
    // so 75 becomes "75.0", while 75.5 and "1e+16" stay as they are.
    QString number = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(u'.') && !number.contains(u'e'))
        number += QStringLiteral(".0");
    // Scheme plus a number is always a well-formed URI ("+" is allowed in a host name there),
    // though QUrl's stricter host check would refuse "1e+16".
    return QStringLiteral("mivra-seek://") + number;
}

// QUrl gives the scheme in lower case, so "HTTPS" is also taken as a web link. Text without a
// scheme, like any other scheme, ends up as Other.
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
    return ServiceTime::strictNumber(host);
}

// An action item's own text replaces the bullet's once it holds more than white space. It comes
// back trimmed, while the bullet's text is returned as stored.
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

// A bullet without an action item or a status compares an empty string here and so counts as not
// dismissed.
bool isDismissed(const QVariantMap &bullet)
{
    return mapOf(bullet.value(QStringLiteral("actionItem")))
               .value(QStringLiteral("status"))
               .toString() == QLatin1String("dismissed");
}

// The result is the heading alone, or the heading followed by its range in parentheses. "Untitled"
// stands in for a missing or null heading, but not for an empty one.
QString headingHtml(const QVariantMap &section, std::optional<double> durationHint, bool seekable)
{
    const std::optional<QString> heading = textOf(section, QStringLiteral("heading"));
    QString html =
        QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(colorCss(Look::Palette::gray900),
                 escaped(resolveSpeakerTokens(heading.value_or(QStringLiteral("Untitled")))));
    const QVariantMap range = mapOf(section.value(QStringLiteral("timeRange")));
    const QString start = textOf(range, QStringLiteral("start")).value_or(QString());
    // The range hangs on its start: an end without a start is not shown.
    if (start.isEmpty())
        return html;
    // Each part of the range sets its own size and weight, so it doesn't take on those of the
    // heading it follows.
    const QString regular = QStringLiteral("font-size:16px;font-weight:400;");
    const QString punct = QStringLiteral("<span style=\"color:%1;%2\">%3</span>");
    // This string hides the gray() function for the rest of the method.
    const QString gray = colorCss(Look::Palette::gray500);
    html += punct.arg(gray, regular, QStringLiteral(" ("));
    html += timeRun(start, durationHint, seekable, regular);
    const QString end = textOf(range, QStringLiteral("end")).value_or(QString());
    // A range without an end closes the parenthesis right after its start.
    if (!end.isEmpty()) {
        html += punct.arg(gray, regular, QStringLiteral(" to "));
        html += timeRun(end, durationHint, seekable, regular);
    }
    html += punct.arg(gray, regular, QStringLiteral(")"));
    return html;
}

// The pieces are joined in a fixed order: owner, body, time. Owner and time are left out when
// empty, and the owner also when `showOwner` is off.
QString bulletHtml(const QVariantMap &bullet, bool showOwner, std::optional<double> durationHint,
                   bool seekable)
{
    QString html;
    const QVariantMap metadata = mapOf(bullet.value(QStringLiteral("metadata")));
    const QString owner = textOf(metadata, QStringLiteral("owner")).value_or(QString());
    if (showOwner && !owner.isEmpty())
        html +=
            QStringLiteral("<span style=\"font-weight:500\">%1 \u2014 </span>").arg(escaped(owner));
    // Speaker tokens are resolved before escaping, so the text put in their place is escaped too.
    const QString body = escaped(resolveSpeakerTokens(displayText(bullet)));
    // The strike-through covers just the body; the owner and the time of a dismissed bullet stay
    // plain.
    html += isDismissed(bullet) ? QStringLiteral("<s>%1</s>").arg(body) : body;
    const QString start =
        textOf(mapOf(metadata.value(QStringLiteral("timestamp"))), QStringLiteral("start"))
            .value_or(QString());
    // Non-breaking spaces are used because ordinary ones would collapse into one and let the line
    // break before the time. The empty font style leaves the time with the surrounding text's
    // font.
    if (!start.isEmpty())
        html += QStringLiteral("&nbsp;&nbsp;") + timeRun(start, durationHint, seekable, QString());
    return html;
}

// Collects across sections in reading order. Dismissed actions are included, so a caller that
// wants to hide them has to filter with isDismissed.
QVariantList actionBullets(const QVariantMap &content)
{
    QVariantList result;
    for (const QVariant &section : content.value(QStringLiteral("sections")).toList()) {
        for (const QVariant &bullet : section.toMap().value(QStringLiteral("bullets")).toList()) {
            // An empty optional never equals a string, so a bullet without a kind is skipped
            // rather than treated as a note.
            if (textOf(mapOf(bullet.toMap().value(QStringLiteral("metadata"))),
                       QStringLiteral("kind")) == QStringLiteral("action"))
                result.push_back(bullet);
        }
    }
    return result;
}

namespace {

// One status's badge: its wire word, its text and its colours.
struct BadgeRow {
    // The words are pointers to string literals, which live as long as the program, so a table of
    // rows can be static and needs no cleanup.
    const char *wire;
    const char *text;
    QRgb color;
    QRgb background;
};

// The badge of `wire` in `rows`, or nothing.
template <std::size_t N>
std::optional<StatusLook> badgeOf(const BadgeRow (&rows)[N], const QString &wire)
{
    // The comparison is exact and case-sensitive, and the first matching row wins.
    for (const BadgeRow &row : rows) {
        if (wire == QLatin1String(row.wire))
            return StatusLook{QString::fromUtf8(row.text), Look::color(row.color),
                              Look::color(row.background)};
    }
    return std::nullopt;
}

} // namespace

// A status word the meeting rules don't recognise is handled as the unknown status and gets the
// gray badge with that status's label, not the word itself.
StatusLook statusBadge(const QString &wireStatus)
{
    // The status and its text are the meeting rules'; the badge adds its colours.
    using namespace Look::Palette;
    const BotMeetingStatus status =
        botMeetingStatusFromRawValue(wireStatus).value_or(BotMeetingStatus::unknown);
    const auto look = [status](QRgb color, QRgb background) {
        return StatusLook{statusLabel(status), Look::color(color), Look::color(background)};
    };
    // With no default case, compilers can warn when a new status has no colours here. Until it
    // gets some, it falls through to the gray look below.
    switch (status) {
    case BotMeetingStatus::scheduled:
        return look(blue700, blue50);
    case BotMeetingStatus::inCall:
    case BotMeetingStatus::failed:
    case BotMeetingStatus::deleted:
        return look(red700, red50);
    case BotMeetingStatus::ready:
        return look(green700, green50);
    case BotMeetingStatus::joining:
    case BotMeetingStatus::waitingRoom:
    case BotMeetingStatus::recorded:
    case BotMeetingStatus::transcribing:
    case BotMeetingStatus::transcribed:
    case BotMeetingStatus::analyzing:
        return look(amber700, amber50);
    case BotMeetingStatus::unknown:
        break;
    }
    return look(gray500, gray100);
}

// A review status found in the table wins over `confirmed`: "ready" gives "Summary ready" even for
// an unconfirmed event. A missing or unrecognised status leaves the choice to `confirmed`.
StatusLook eventStatusBadge(const std::optional<QString> &reviewStatus, bool confirmed)
{
    using namespace Look::Palette;
    // These texts and colours are separate from statusBadge's: a call in progress is green here
    // and red there, and a ready summary blue here and green there. A change to one doesn't reach
    // the other.
    static const BadgeRow rows[] = {
        {"deleted", "Cancelled", red700, red50},
        {"failed", "Failed", red700, red50},
        {"ready", "Summary ready", blue700, blue50},
        {"in_call", "In call", green700, green50},
        {"recorded", "Recorded", indigo700, indigo50},
        {"transcribing", "Transcribing", violet700, violet50},
        {"transcribed", "Transcribed", violet700, violet50},
        {"analyzing", "Analyzing", violet700, violet50},
        {"joining", "Joining", amber700, amber50},
        {"waiting_room", "Waiting room", amber700, amber50},
        {"scheduled", "Scheduled", blue700, blue50},
    };
    if (reviewStatus) {
        if (const std::optional<StatusLook> look = badgeOf(rows, *reviewStatus))
            return *look;
    }
    if (confirmed)
        return {QStringLiteral("Recording on"), Look::color(blue700), Look::color(blue50)};
    return {QStringLiteral("Not recording"), Look::color(gray500), Look::color(gray100)};
}

} // namespace Kit::Summary
