// Grounding: whether a claim's specifics are carried by a source, and whether an observation
// (including conflicts, blockers and cleared blockers) rests on what the tick knows.

#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"

#include <algorithm>

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

namespace {

const QRegularExpression &completion()
{
    static const QRegularExpression re = AssistantUnicode::pattern(QStringLiteral(
        "\\b(?:approved|completed|finished|signed|shipped|resolved|accepted|cancelled|"
        "rejected)\\b"));
    return re;
}

const QRegularExpression &blockWord()
{
    static const QRegularExpression re =
        AssistantUnicode::pattern(QStringLiteral("\\bblock(?:ed|ing)\\b"), true);
    return re;
}

// The sources (each once, in order) with a clause that carries every token of the phrase.
QStringList anchorSources(const QString &phrase, const QStringList &sources)
{
    const QStringList tokens = claimTokens(phrase);
    QStringList result;
    if (tokens.size() < 2)
        return result;
    for (const QString &source : sources) {
        for (const QString &clause : sourceClauses(source)) {
            const QStringList partners = claimTokens(clause);
            bool all = true;
            for (const QString &token : tokens) {
                bool has = false;
                for (const QString &partner : partners) {
                    if (sameRoot(token, partner)) {
                        has = true;
                        break;
                    }
                }
                if (!has) {
                    all = false;
                    break;
                }
            }
            if (all && specificsSupported(phrase, clause)) {
                result.append(source);
                break;
            }
        }
    }
    return result;
}

bool anyContains(const QStringList &texts, const QRegularExpression &re)
{
    for (const QString &text : texts) {
        if (re.match(text).hasMatch())
            return true;
    }
    return false;
}

bool partPasses(QString part, const QStringList &sources, const std::optional<QString> &userName)
{
    static const QRegularExpression you =
        AssistantUnicode::pattern(QStringLiteral("\\byou\\b"), true);
    static const QRegularExpression conflict = AssistantUnicode::pattern(
        QStringLiteral("^(.*?)(?:,?\\s+conflicts? with|,?\\s+conflicting with)\\s+(.*)$"), true);
    static const QRegularExpression blocks =
        AssistantUnicode::pattern(QStringLiteral("^(.*?)\\s+blocks?\\s+(.*)$"), true);
    static const QRegularExpression clearing = AssistantUnicode::pattern(
        QStringLiteral("^(.*?),\\s+clearing\\s+(.*?)\\s+blocker[.!]?$"), true);

    if (userName)
        part = AssistantUnicode::replaceAll(part, you, *userName);
    if (grounded(part, sources))
        return true;
    if (const auto m = conflict.match(part); m.hasMatch()) {
        const QString a = m.captured(1);
        const QString b = m.captured(2);
        const QStringList da = details(a);
        const QStringList db = details(b);
        return !da.isEmpty() && !db.isEmpty() && da != db && !anchorSources(a, sources).isEmpty() &&
               !anchorSources(b, sources).isEmpty();
    }
    if (const auto m = blocks.match(part); m.hasMatch()) {
        const QString a = m.captured(1);
        const QString b = m.captured(2);
        if (!anyContains(anchorSources(a, sources), blockWord()))
            return false;
        return grounded(b + QStringLiteral(" depends on ") + a, sources);
    }
    if (const auto m = clearing.match(part); m.hasMatch()) {
        const QString a = m.captured(1);
        const QString b = m.captured(2);
        if (!grounded(a, sources) || !completion().match(a.toLower()).hasMatch())
            return false;
        for (const QString &source : anchorSources(b + QStringLiteral(" blocked"), sources)) {
            if (blockWord().match(source).hasMatch() && topicOverlap(a, source) >= 2)
                return true;
        }
        return false;
    }
    return false;
}

} // namespace

bool specificsSupported(const QString &claim, const QString &source)
{
    static const QRegularExpression hedge =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:if|unless|until|may|might|could)\\b"));
    static const QRegularExpression pending = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:pending|awaiting|waiting|if|until|may|might|could)\\b"));

    const QStringList claimDetails = details(claim);
    if (!claimDetails.isEmpty()) {
        const QStringList sourceDetails = details(source);
        for (const QString &detail : claimDetails) {
            if (!sourceDetails.contains(detail))
                return false;
        }
    }
    const QStringList claimNames = names(claim);
    QSet<QString> sourceWordSet;
    bool haveSourceWords = false;
    auto sourceWordsOnce = [&]() -> const QSet<QString> & {
        if (!haveSourceWords) {
            sourceWordSet = wordSet(source);
            haveSourceWords = true;
        }
        return sourceWordSet;
    };
    for (const QString &name : claimNames) {
        if (!sourceWordsOnce().contains(name))
            return false;
    }
    const QString claimForm = identity(claim);
    // The source's form is needed only for statements and completion words: the source may be
    // every related line of the meeting joined.
    QString sourceForm;
    bool haveSourceForm = false;
    auto sourceFormOnce = [&]() -> const QString & {
        if (!haveSourceForm) {
            sourceForm = identity(source);
            haveSourceForm = true;
        }
        return sourceForm;
    };
    if (!askShape(claim, std::nullopt)) {
        const QStringList claimWords = claimForm.split(QLatin1Char(' '));
        auto it = hedge.globalMatch(sourceFormOnce());
        while (it.hasNext()) {
            if (!claimWords.contains(it.next().captured(0)))
                return false;
        }
        if (negationPattern().match(claimForm).hasMatch() !=
            negationPattern().match(sourceFormOnce()).hasMatch())
            return false;
    }
    auto it = completion().globalMatch(claimForm);
    while (it.hasNext()) {
        const QString word = it.next().captured(0);
        if (!sourceWordsOnce().contains(word) ||
            negationPattern().match(sourceFormOnce()).hasMatch() ||
            pending.match(sourceFormOnce()).hasMatch())
            return false;
    }
    return true;
}

bool grounded(const QString &claim, const QStringList &sources)
{
    // Walk the clauses from the last; a source whose identity form lacks a claim token's core
    // holds no clause that aligns, so its clauses need not be cut.
    const QStringList cores = detail::tokenCores(claim);
    for (qsizetype s = sources.size() - 1; s >= 0; --s) {
        const QString form = identity(sources.at(s));
        const bool possible =
            std::all_of(cores.cbegin(), cores.cend(),
                        [&form](const QString &core) { return form.contains(core); });
        if (!possible)
            continue;
        const QStringList clauses = sourceClauses(sources.at(s));
        for (qsizetype i = clauses.size() - 1; i >= 0; --i) {
            if (aligns(claim, clauses.at(i)))
                return specificsSupported(claim, clauses.at(i));
        }
    }
    return false;
}

bool observationGrounded(const QString &text, const QStringList &sources,
                         const std::optional<QString> &userName)
{
    static const QString partPattern = QStringLiteral(";|,\\s+but\\s+(?=you\\b)");
    for (const QString &sentence : sentences(text)) {
        for (const QString &part : split(sentence, partPattern)) {
            if (!partPasses(part, sources, userName))
                return false;
        }
    }
    return true;
}

} // namespace AssistantSuggestionPolicy
