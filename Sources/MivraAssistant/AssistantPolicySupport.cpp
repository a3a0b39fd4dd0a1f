#include "MivraAssistant/AssistantPolicySupport.h"

#include "MivraModelText/ModelText.h"

#include <QHash>
#include <QVarLengthArray>

namespace AssistantPolicySupport {

namespace {

bool isLetterOrDigit(char32_t ucs)
{
    if (ucs < 0x80)
        return (ucs >= 'a' && ucs <= 'z') || (ucs >= 'A' && ucs <= 'Z') ||
               (ucs >= '0' && ucs <= '9');
    const auto category = QChar::category(ucs);
    return (category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other) ||
           (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
}

} // namespace

QStringList letterDigitRuns(const QString &text)
{
    QStringList runs;
    const qsizetype n = text.size();
    qsizetype start = -1;
    const bool ascii = AssistantUnicode::isAscii(text);
    if (ascii) {
        const QChar *data = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = data[i].unicode();
            const bool word =
                (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
            if (word) {
                if (start < 0)
                    start = i;
            } else if (start >= 0) {
                runs.append(QString(data + start, i - start));
                start = -1;
            }
        }
        if (start >= 0)
            runs.append(QString(data + start, n - start));
        return runs;
    }
    for (qsizetype i = 0; i < n; ++i) {
        char32_t ucs = text.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(ucs) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ucs = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (isLetterOrDigit(ucs)) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            runs.append(text.mid(start, i - start));
            start = -1;
        }
        i += width - 1;
    }
    if (start >= 0)
        runs.append(text.mid(start));
    return runs;
}

bool asciiLowerRuns(const QString &text, char16_t skipA, char16_t skipB, QStringList &runs)
{
    // One buffer for the text, one allocation per run.
    QVarLengthArray<char16_t, 256> current;
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == skipA || u == skipB)
            continue;
        if (u >= 0x80)
            return false;
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u + 32);
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            current.append(u);
        } else if (!current.isEmpty()) {
            runs.append(
                QString(reinterpret_cast<const QChar *>(current.constData()), current.size()));
            current.clear();
        }
    }
    if (!current.isEmpty())
        runs.append(QString(reinterpret_cast<const QChar *>(current.constData()), current.size()));
    return true;
}

std::optional<QString> asciiIdentity(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == u'\'' || u == u'\u2019')
            continue;
        if (u >= 0x80)
            return std::nullopt;
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u + 32);
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            if (gap && !out.isEmpty())
                out += QLatin1Char(' ');
            gap = false;
            out += QChar(u);
        } else {
            gap = true;
        }
    }
    return out;
}

QString joinedLetterDigitRuns(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const bool ascii = AssistantUnicode::isAscii(text);
    if (!ascii)
        return letterDigitRuns(text).join(QLatin1Char(' '));
    bool gap = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
            if (gap && !result.isEmpty())
                result += QLatin1Char(' ');
            gap = false;
            result += c;
        } else {
            gap = true;
        }
    }
    return result;
}

const QRegularExpression &cachedPattern(const QString &source, bool caseInsensitive)
{
    thread_local QHash<QString, QRegularExpression> cache[2];
    auto &bucket = cache[caseInsensitive ? 1 : 0];
    auto it = bucket.find(source);
    if (it == bucket.end())
        it = bucket.insert(source, AssistantUnicode::pattern(source, caseInsensitive));
    return *it;
}

bool contains(const QString &text, const QRegularExpression &re)
{
    return re.match(text).hasMatch();
}

const QRegularExpression &negationPattern()
{
    static const QRegularExpression re = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:not|never|no|nobody|cannot|cant|without|hasnt|havent|isnt|arent|"
                       "dont|doesnt|didnt|wont|wouldnt)\\b"));
    return re;
}

QStringList trimmedLines(const QString &text)
{
    return piecesBetween(text, [](QStringView, qsizetype) -> qsizetype { return -1; });
}

QStringList splitLines(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i).unicode())) {
            pieces.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(text.mid(start));
    return pieces;
}

int sharedCount(const QSet<QString> &a, const QSet<QString> &b)
{
    const QSet<QString> &small = a.size() <= b.size() ? a : b;
    const QSet<QString> &large = a.size() <= b.size() ? b : a;
    int count = 0;
    for (const QString &word : small)
        count += large.contains(word) ? 1 : 0;
    return count;
}

qsizetype chars(const QString &text)
{
    return ModelText::characterCount(text);
}

} // namespace AssistantPolicySupport
