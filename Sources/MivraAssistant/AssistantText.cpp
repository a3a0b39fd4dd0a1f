/*
 * Cuts texts to length, builds the key by which texts are compared, and removes reasoning blocks.
 * The length cuts go straight to ModelText. A key request goes through the AssistantPolicyMemo
 * table, with computeNormalized as the function that works the key out.
 */
#include "MivraAssistant/AssistantText.h"

#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

namespace AssistantText {

QString capped(const QString &text, int maxChars)
{
    // A negative limit counts as zero.
    return ModelText::firstCharacters(text, qMax(0, maxChars));
}

QString truncated(const QString &text, int limit)
{
    return ModelText::truncated(text, limit);
}

static QString computeNormalized(const QString &text)
{
    // Plain ASCII text takes a scan without Unicode lookups; both scans must keep the same rules,
    // or equal texts could get different keys.
    const bool ascii = AssistantUnicode::isAscii(text);
    if (ascii) {
        QString result;
        result.reserve(text.size());
        bool pendingSpace = false;
        for (QChar c : text) {
            char16_t u = c.unicode();
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + 32);
            if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
                // A blank is written only once a further letter or digit follows, so runs collapse
                // and none leads or trails. Punctuation vanishes without leaving a blank: "Don't
                // stop!" becomes "dont stop".
                if (pendingSpace && !result.isEmpty())
                    result += QLatin1Char(' ');
                pendingSpace = false;
                result += QChar(u);
            } else if (QChar::isSpace(u)) {
                pendingSpace = true;
            }
        }
        return result;
    }
    const QString lower = text.toLower();
    QString result;
    result.reserve(lower.size());
    bool pendingSpace = false;
    for (auto it = lower.cbegin(); it != lower.cend(); ++it) {
        char32_t ucs = it->unicode();
        bool pair = false;
        // Characters beyond 16 bits take two code units; they are classified as one and copied
        // whole.
        if (it->isHighSurrogate() && it + 1 != lower.cend() && (it + 1)->isLowSurrogate()) {
            ucs = QChar::surrogateToUcs4(*it, *(it + 1));
            pair = true;
        }
        const auto category = QChar::category(ucs);
        // The two ranges rely on the order of Qt's category enum. Marks count, so a combining
        // accent stays with its letter.
        const bool alnum =
            (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other) ||
            (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (alnum) {
            if (pendingSpace && !result.isEmpty())
                result += QLatin1Char(' ');
            pendingSpace = false;
            if (pair) {
                result += *it;
                result += *(it + 1);
            } else {
                result += *it;
            }
        } else if (QChar::isSpace(ucs)) {
            pendingSpace = true;
        }
        if (pair)
            ++it;
    }
    return result;
}

QString normalized(const QString &text)
{
    // The key depends on the text alone, which is what lets it be remembered by that text.
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::normalized, text,
                                           [&] { return computeNormalized(text); });
}

QString strippingThinkTags(const QString &text)
{
    static const QString open = QStringLiteral("<think>");
    static const QString close = QStringLiteral("</think>");
    QString result = text;
    for (;;) {
        const qsizetype start = result.indexOf(open);
        if (start < 0)
            break;
        // In "a<think>x</think>b" start is 1 and end is 9, so 16 characters go and "ab" is left.
        const qsizetype end = result.indexOf(close, start + open.size());
        if (end < 0)
            result.truncate(start);
        else
            result.remove(start, end + close.size() - start);
    }
    return result.trimmed();
}

} // namespace AssistantText
