/*
 * Compiles Unicode-aware patterns and replaces their matches with literal text.
 */
#include "MivraAssistant/AssistantUnicode.h"

namespace AssistantUnicode {

QRegularExpression pattern(const QString &source, bool caseInsensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(source, options);
    // Compiles the pattern now instead of during its first matches.
    re.optimize();
    return re;
}

// Copies the gaps between matches and puts the replacement in as it stands, so a "\1" in it is not
// read as a capture reference. With digits as the pattern and "-" as the replacement, "a1b22"
// becomes "a-b-".
QString replaceAll(const QString &text, const QRegularExpression &re, const QString &replacement)
{
    QString result;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    bool any = false;
    while (it.hasNext()) {
        const auto m = it.next();
        any = true;
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += replacement;
        last = m.capturedEnd();
    }
    if (!any)
        return text;
    result += QStringView(text).mid(last);
    return result;
}

} // namespace AssistantUnicode
