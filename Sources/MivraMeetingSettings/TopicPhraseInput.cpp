/*
 * Cuts typed text into topic phrases and adds new phrases to a held list without repeats. Parsing
 * walks the text character by character and commits a phrase at a comma or a closing quote. What
 * is still unfinished goes back as the remainder, to be parsed again with further input, unless
 * the caller finalizes.
 */
#include "MivraMeetingSettings/TopicPhraseInput.h"

#include "MivraModelText/ModelText.h"

#include <QSet>
#include <optional>

namespace TopicPhraseInput {

namespace {

const QString straightQuote = QStringLiteral("\"");
const QString leftQuote = QString(QChar(0x201C));
const QString lowQuote = QString(QChar(0x201E));
const QString rightQuote = QString(QChar(0x201D));

QString leadingTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

} // namespace

Result parse(const QString &text, bool finalize)
{
    Result result;
    QString phrase, rawTail;
    // Set while inside quotes, to the quote that ends them; a comma is then ordinary text.
    std::optional<QString> closing;
    const auto commit = [&] {
        const QString trimmed = phrase.trimmed();
        if (!trimmed.isEmpty())
            result.phrases.append(trimmed);
        phrase.clear();
        rawTail.clear();
    };

    // A character is compared by canonical equivalence: one composed form per cluster.
    const QList<qsizetype> bounds = ModelText::characterBoundaries(text);
    // Neighbouring bounds enclose one character; empty text has the single bound 0 and skips the
    // loop.
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QString cluster = text.sliced(bounds[i], bounds[i + 1] - bounds[i]);
        const QString c = cluster.normalized(QString::NormalizationForm_C);
        if (closing) {
            rawTail.append(cluster);
            if (c == *closing) {
                commit();
                closing.reset();
            } else {
                phrase.append(cluster);
            }
        } else if (c == straightQuote) {
            closing = straightQuote;
            rawTail.append(cluster);
        } else if (c == leftQuote || c == lowQuote) {
            closing = rightQuote;
            rawTail.append(cluster);
        } else if (c == QLatin1String(",")) {
            commit();
        } else {
            phrase.append(cluster);
            rawTail.append(cluster);
        }
    }

    if (finalize) {
        commit();
        result.remainder.clear();
    } else if (closing) {
        // The raw tail still holds the opening quote, so the next parse is inside the quotes
        // again: `a, "b, c` yields the phrase `a` and the remainder ` "b, c`.
        result.remainder = rawTail;
    } else {
        // Trailing space stays, since it may divide words still being typed.
        result.remainder = leadingTrimmed(phrase);
    }
    return result;
}

// Held phrases stay as they are and the first spelling wins: "Budget" merged with " budget ",
// "Plan" and "plan" gives "Budget", "Plan".
QStringList mergeUnique(const QStringList &existing, const QStringList &added)
{
    QStringList result = existing;
    QSet<QString> keys;
    for (const QString &phrase : existing)
        keys.insert(phrase.toLower());
    for (const QString &phrase : added) {
        const QString trimmed = phrase.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString key = trimmed.toLower();
        if (keys.contains(key))
            continue;
        keys.insert(key);
        result.append(trimmed);
    }
    return result;
}

} // namespace TopicPhraseInput
