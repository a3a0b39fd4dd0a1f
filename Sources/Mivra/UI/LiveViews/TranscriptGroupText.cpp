#include "UI/LiveViews/TranscriptGroupText.h"

#include "MivraModelText/ModelText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace TranscriptGroupText {

namespace {

// Each code unit's folded form (lower case, accents dropped), with the index of the unit it came
// from, so a match in the folded text maps back onto the original.
struct Folded {
    QString text;
    QList<int> source;
};

Folded fold(const QString &text)
{
    Folded out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate()) {
            out.text.append(c);
            out.source.append(i);
            continue;
        }
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        for (const QChar part : decomposed) {
            if (part.category() == QChar::Mark_NonSpacing)
                continue;
            for (const QChar lower : QString(part).toCaseFolded()) {
                out.text.append(lower);
                out.source.append(i);
            }
        }
    }
    return out;
}

} // namespace

int lineLength(const QString &text)
{
    return int(ModelText::characterCount(text));
}

std::optional<QString> clock(std::optional<double> start)
{
    if (!start || !std::isfinite(*start))
        return std::nullopt;
    // Far beyond any call: clamped, so the cast stays defined. A start before the recording's
    // own keeps its sign in front ("-01:05"), never inside the minutes or seconds.
    const qint64 whole = qint64(std::clamp(std::trunc(*start), -1e15, 1e15));
    const qint64 size = std::abs(whole);
    return QString::asprintf("%s%02lld:%02lld", whole < 0 ? "-" : "", size / 60, size % 60);
}

bool matches(const QString &text, const QString &query)
{
    if (query.isEmpty())
        return true;
    // Lower case as the user's language has it (a Turkish "İ" is an "i"), either way of writing
    // an accented letter the same.
    const QLocale locale;
    const auto lowered = [&locale](const QString &s) {
        return locale.toLower(s.normalized(QString::NormalizationForm_C));
    };
    return lowered(text).contains(lowered(query));
}

QList<QPair<int, int>> highlightRanges(const QString &text, const QString &query)
{
    QList<QPair<int, int>> ranges;
    const Folded needle = fold(query);
    if (needle.text.isEmpty())
        return ranges;
    const Folded haystack = fold(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.text.indexOf(needle.text, from);
        if (at < 0)
            break;
        const qsizetype last = at + needle.text.size() - 1;
        const int begin = haystack.source.at(at);
        // The match ends after the last original unit it covers, with that unit's own accents.
        int end = haystack.source.at(last) + 1;
        while (end < text.size() && text.at(end).category() == QChar::Mark_NonSpacing)
            ++end;
        if (ranges.isEmpty() || begin >= ranges.last().first + ranges.last().second)
            ranges.append({begin, end - begin});
        from = last + 1;
        while (from < haystack.source.size() && haystack.source.at(from) < end)
            ++from;
    }
    return ranges;
}

QString highlightedHtml(const QString &text, const QString &query, const QString &background,
                        const QString &foreground)
{
    QString html;
    int at = 0;
    for (const auto &[start, length] : highlightRanges(text, query)) {
        html += text.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background-color:%1;color:%2\">")
                    .arg(background, foreground);
        html += text.mid(start, length).toHtmlEscaped();
        html += QStringLiteral("</span>");
        at = start + length;
    }
    html += text.mid(at).toHtmlEscaped();
    return html;
}

} // namespace TranscriptGroupText
