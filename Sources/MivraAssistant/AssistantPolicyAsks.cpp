// Direct asks of the user, the reading of personal prep notes into intents, and restatements of
// what was already said.

#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"

#include <algorithm>

using namespace AssistantPolicySupport;

namespace AssistantSuggestionPolicy {

namespace {

// Cuts spoken sentences into clauses, so "costs fell and sales rose; churn held" gives three. Prep
// notes and other sources are cut by sourceClauses instead.
const QString &clausePattern()
{
    static const QString pattern = QStringLiteral("\\n|[,;]|\\s+(?:and|but|while|whereas)\\s+");
    return pattern;
}

// The shape of a direct ask of the user, or none when the utterance is not one.
std::optional<AskShape> directAsk(const AssistantUtterance &utterance,
                                  const std::optional<QString> &userName, bool allowUnnamed)
{
    // What the user says is never an ask of the user, even when it has the shape of one.
    if (AssistantNames::mentioned(userName, utterance.speaker))
        return std::nullopt;
    const auto shape = askShape(utterance.text, userName);
    if (!shape)
        return std::nullopt;
    if (!allowUnnamed && !AssistantNames::mentioned(userName, utterance.text))
        return std::nullopt;
    return shape;
}

} // namespace

// The direct asks of the user in a window, in order, with their shapes.
QList<std::pair<AssistantUtterance, AskShape>>
detail::directAsks(const QString &window, const std::optional<QString> &userName, bool allowUnnamed)
{
    // The flag is part of the key because the same window and user give different lists with and
    // without unnamed asks.
    const QString key =
        AssistantPolicyMemo::pairKey(window, userName) + QLatin1Char(allowUnnamed ? '1' : '0');
    return AssistantPolicyMemo::remembered(&AssistantPolicyMemo::Tables::directAsks, key, [&] {
        QList<std::pair<AssistantUtterance, AskShape>> asks;
        for (const AssistantUtterance &u : utterances(window)) {
            if (const auto shape = directAsk(u, userName, allowUnnamed))
                asks.append({u, *shape});
        }
        return asks;
    });
}

namespace {

// A request agrees only with a request. For questions the test is one-sided: a "whether" card
// accepts any starter, but a "when" card does not accept a "whether" utterance.
bool shapesAgree(const AskShape &card, const AskShape &utterance)
{
    if (card.isRequest() || utterance.isRequest())
        return card.isRequest() && utterance.isRequest();
    return card.starter == QLatin1String("whether") || card.starter == utterance.starter;
}

} // namespace

// True as soon as one ask of the user shares two topic words with one source. An empty source list
// gives false.
bool hasDirectMatchingAsk(const QString &transcriptWindow, const QStringList &sources,
                          const std::optional<QString> &userName, bool allowUnnamedAsk)
{
    for (const auto &[u, shape] : detail::directAsks(transcriptWindow, userName, allowUnnamedAsk)) {
        for (const QString &source : sources) {
            if (topicOverlap(u.text, source) >= 2)
                return true;
        }
    }
    return false;
}

// A single utterance must carry the whole match: direct ask, agreeing shape and enough shared
// words. Words shared with different utterances are not added up.
bool askedIsDirectedAtUser(const QString &text, const QString &transcriptWindow,
                           const std::optional<QString> &userName, bool allowUnnamedAsked)
{
    static const QRegularExpression lead = AssistantUnicode::pattern(
        QStringLiteral("^(?:Asked of you:|You were asked|.*?,\\s*you were asked)\\s*"), true);
    QString core = text;
    // The pattern is anchored at the start, so removing the captured length from position 0 takes
    // out exactly the lead.
    if (const auto m = lead.match(core); m.hasMatch())
        core.remove(0, m.capturedLength());
    const QSet<QString> coreWords = contentWords(core);
    const qsizetype n = coreWords.size();
    // This guards the division by n further down.
    if (n == 0)
        return false;
    const auto cardShape = askShape(core, std::nullopt);
    if (!cardShape)
        return false;
    for (const AssistantUtterance &u : utterances(transcriptWindow)) {
        const auto shape = directAsk(u, userName, allowUnnamedAsked);
        if (!shape || !shapesAgree(*cardShape, *shape))
            continue;
        const int o = sharedCount(coreWords, contentWords(u.text));
        const bool enough = n == 1 ? o >= 1 : o >= 2;
        // Both conditions are needed, since two shared words are little for a long card: of eight
        // content words six must be shared (0.75), and five are too few (0.625).
        if (enough && double(o) / double(n) >= 0.75)
            return true;
    }
    return false;
}

// Works in three stages: refuse a response that repeats a spoken clause, gather the sources that
// may be used now, then look for one source clause that supports the response and touches what was
// asked. The repeat test comes first and wins even if a source would support the text.
bool responseIsGroundedByDirectAsk(const QString &text, const QString &transcriptWindow,
                                   const QStringList &personalLines, const QString &contextBrief,
                                   const std::optional<QString> &userName, bool allowUnnamedAsk,
                                   const QString &recentTranscriptWindow, const QString &summary)
{
    static const QRegularExpression onlyIfAsked =
        AssistantUnicode::pattern(QStringLiteral("\\bonly if asked\\b"), true);
    static const QRegularExpression unknownFact = AssistantUnicode::pattern(QStringLiteral(
        "\\b(?:do not know|dont know|does not know|doesnt know|unknown|missing|unclear)\\b"));

    // With fewer than two content words the response could not reach the two-word overlap with an
    // ask that is required below.
    const QSet<QString> c = contentWords(text);
    if (c.size() < 2)
        return false;

    // A response that only repeats what was said is no help. A clause can share a content word
    // only when its lowered text, "&" removed, holds it (every content word is a prefix of a
    // word there), which
    // spares the content words of clauses that cannot reach the share.
    const QString conversation = recentTranscriptWindow + QLatin1Char('\n') + transcriptWindow;
    // With five content words four must be present; three end the check for this utterance before
    // it is split.
    const double needed = 0.8 * double(c.size());
    for (const AssistantUtterance &u : utterances(conversation)) {
        const QString lowered = u.text.toLower().remove(QLatin1Char('&'));
        const qsizetype present =
            std::count_if(c.cbegin(), c.cend(),
                          [&lowered](const QString &word) { return lowered.contains(word); });
        if (double(present) < needed)
            continue;
        for (const QString &sentence : sentences(u.text)) {
            for (const QString &clause : split(sentence, clausePattern())) {
                // The three tests belong together. A clause on the same topic with another number
                // or another verb does not align, so it does not make the response a repeat.
                if (double(topicOverlap(text, clause)) / double(c.size()) >= 0.8 &&
                    aligns(text, clause) && specificsSupported(text, clause))
                    return false;
            }
        }
    }

    const QList<AssistantUtterance> window = utterances(transcriptWindow);
    QStringList sources;
    for (const AssistantPersonalIntent &intent : personalIntents(personalLines)) {
        // Goals are what the user wants to raise, not facts to answer with, and lines marked
        // "never" must not reach the response.
        if (intent.goal || intent.restriction == QLatin1String("never"))
            continue;
        // Such a line becomes a source only when a direct ask in the window shares two topic words
        // with it; an ask about something else does not release it.
        if (intent.restriction == QLatin1String("asked")) {
            bool asked = false;
            for (const AssistantUtterance &u : window) {
                if (directAsk(u, userName, allowUnnamedAsk) &&
                    topicOverlap(u.text, intent.line) >= 2) {
                    asked = true;
                    break;
                }
            }
            if (!asked)
                continue;
        }
        // The restriction's own words are cut out so that they do not become part of the clause to
        // align.
        sources.append(AssistantUnicode::replaceAll(intent.line, onlyIfAsked, QString()));
    }
    // The brief and the summary are added whatever the prep restrictions say; only the summary is
    // capped.
    sources.append(contextBrief);
    sources.append(capped(summary, 1500));

    // The utterances that could ground it: not the user's, an ask of the user or a missing fact,
    // and about the response. Without one no clause needs aligning.
    QList<AssistantUtterance> asking;
    for (const AssistantUtterance &u : window) {
        if (AssistantNames::mentioned(userName, u.speaker))
            continue;
        // A statement such as "the date is unclear" qualifies without being an ask of the user.
        // The pattern needs the identity form because it spells "dont know" without an apostrophe.
        const bool qualifies = directAsk(u, userName, allowUnnamedAsk).has_value() ||
                               unknownFact.match(identity(u.text)).hasMatch();
        if (qualifies && topicOverlap(u.text, text) >= 2)
            asking.append(u);
    }
    if (asking.isEmpty())
        return false;
    for (const QString &source : sources) {
        for (const QString &clause : sourceClauses(source)) {
            // The clause has to touch the same question as well as support the response, or a true
            // fact about another matter would count as grounding.
            const bool touched = std::any_of(asking.cbegin(), asking.cend(), [&](const auto &u) {
                return topicOverlap(u.text, clause) >= 2;
            });
            if (touched && aligns(text, clause) && specificsSupported(text, clause))
                return true;
        }
    }
    return false;
}

// Reads the notes from top to bottom and carries two states along: the section's restriction and
// whether it lists goals. Given "only if asked", "budget is 40k", "goals", "close the deal", the
// second line inherits "asked"; the heading then clears the restriction, and the fourth line is an
// unrestricted goal.
static QList<AssistantPersonalIntent> computePersonalIntents(const QStringList &lines)
{
    static const QRegularExpression askedRestriction = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:only if asked|unless .*brings? it up|unless asked)\\b"));
    static const QRegularExpression neverRestriction = AssistantUnicode::pattern(
        QStringLiteral("\\b(?:do not|dont|never) (?:bring|mention|raise|discuss|say)\\b"));
    // Anchored at both ends, so only a line that is nothing but a directive governs the lines
    // after it. "never mention" does; "never mention price" restricts just itself.
    static const QRegularExpression directive = AssistantUnicode::pattern(QStringLiteral(
        "^(?:(?:do not|dont|never) (?:bring this up|mention|raise|discuss|say)(?: unless "
        ".*brings? it up)?|only if asked)$"));
    // Whole-text alternatives are set lookups; the word-boundary ones test the first words.
    static const QSet<QString> headings{"ask",    "goal",    "goals",    "talking points",
                                        "update", "updates", "personal", "shared agenda"};
    static const QSet<QString> goalHeadings{"ask", "goal", "goals"};
    static const QSet<QString> firstPersonWords{"i", "im", "we", "were", "my", "our"};
    static const QSet<QString> goalVerbs{"ask", "discuss", "raise", "goal"};

    auto firstWord = [](const QString &n) {
        const qsizetype space = n.indexOf(QLatin1Char(' '));
        return space < 0 ? n : n.left(space);
    };
    // A line states a goal when it opens with a goal verb, a wish or an interrogative word.
    auto verbTest = [&firstWord](const QString &n) {
        const QString first = firstWord(n);
        if (goalVerbs.contains(first))
            return true;
        for (const char *wish : {"i want to", "i need to", "i hope to"}) {
            const QLatin1String w(wish);
            // The end or a space must follow, or "i want tokens" would pass for "i want to".
            if (n.startsWith(w) && (n.size() == w.size() || n.at(w.size()) == QLatin1Char(' ')))
                return true;
        }
        return interrogativeStarters().contains(first);
    };
    // Under a goal heading a line is a goal by default. One that starts in the first person must
    // still pass verbTest, so "we sell in 12 countries" stays a fact while "i want to close" is a
    // goal.
    auto firstPersonTest = [&](const QString &n) {
        return firstPersonWords.contains(firstWord(n)) ? verbTest(n) : true;
    };

    QList<AssistantPersonalIntent> intents;
    QString sectionRestriction;
    bool goalSection = false;
    for (const QString &line : lines) {
        const QString n = identity(line);
        QString own;
        // The plain searches spare the pattern for most notes and must cover each of its
        // alternatives. This branch comes first, so "do not mention unless asked" is read as
        // "asked" and not as "never".
        if ((n.contains(QLatin1String("asked")) || n.contains(QLatin1String("unless"))) &&
            askedRestriction.match(n).hasMatch())
            own = QStringLiteral("asked");
        else if ((n.contains(QLatin1String("not")) || n.contains(QLatin1String("dont")) ||
                  n.contains(QLatin1String("never"))) &&
                 neverRestriction.match(n).hasMatch())
            own = QStringLiteral("never");
        bool goal = false;
        // The restriction holds for the following lines until another directive replaces it or a
        // heading clears it. The goal section is left as it was.
        if (!own.isEmpty() && directive.match(n).hasMatch()) {
            sectionRestriction = own;
            goal = goalSection ? firstPersonTest(n) : verbTest(n);
        } else if (headings.contains(n)) {
            // A heading starts afresh: the old restriction ends, and only "ask", "goal" and
            // "goals" open a goal section.
            sectionRestriction.clear();
            goalSection = goalHeadings.contains(n);
            goal = goalSection ? firstPersonTest(n) : verbTest(n);
        } else {
            goal = goalSection ? firstPersonTest(n) : verbTest(n);
        }
        // A line's own restriction wins over the section's. Headings and directives get an entry
        // too, so the result has one intent per input line, in the same order.
        intents.append({line, own.isEmpty() ? sectionRestriction : own, goal});
    }
    return intents;
}

QList<AssistantPersonalIntent> personalIntents(const QStringList &lines)
{
    AssistantPolicyMemo::Tables *tables = AssistantPolicyMemo::active();
    if (!tables)
        return computePersonalIntents(lines);
    // Comparing a list with itself is immediate, so the usual repeat costs nothing.
    if (!tables->lastIntents || tables->lastIntents->first != lines)
        tables->lastIntents = std::make_pair(lines, computePersonalIntents(lines));
    return tables->lastIntents->second;
}

// Compares the text with each question-like utterance after dropping its form of address;
// statements are left to restatesStatement.
bool restatesQuestion(const QString &text, const QString &window)
{
    // The lookahead leaves the question word in place: "Sam, when do we ship" becomes "when do we
    // ship", while "Sam, thanks" is not changed.
    static const QRegularExpression address = AssistantUnicode::pattern(
        QStringLiteral("^[^,?!]+,\\s*(?=(?:who|what|which|where|why|when|how|can|could|would|"
                       "should|is|are|do|does|will)\\b)"),
        true);
    for (const AssistantUtterance &u : utterances(window)) {
        // A question mark or an interrogative word anywhere is enough, so a question transcribed
        // without its mark is still compared.
        bool questionLike = u.text.contains(QLatin1Char('?'));
        if (!questionLike) {
            for (const QString &word : wordList(u.text)) {
                if (interrogativeStarters().contains(word)) {
                    questionLike = true;
                    break;
                }
            }
        }
        if (!questionLike)
            continue;
        // The form of address ends at a comma; without one there is nothing to remove.
        QString q = u.text.contains(QLatin1Char(','))
                        ? AssistantUnicode::replaceAll(u.text, address, QString())
                        : u.text;
        // Gives an unmarked utterance the form of a question before it is compared.
        if (!q.contains(QLatin1Char('?')))
            q += QLatin1Char('?');
        if (equivalent(text, q))
            return true;
    }
    return false;
}

// Utterances with the shape of an ask are skipped. The rest are compared whole first, then clause
// by clause, since a text may restate a full utterance that the split would cut apart or just one
// part of it.
bool restatesStatement(const QString &text, const QString &window)
{
    for (const AssistantUtterance &u : utterances(window)) {
        if (askShape(u.text, std::nullopt))
            continue;
        if (equivalent(text, u.text))
            return true;
        for (const QString &sentence : sentences(u.text)) {
            for (const QString &clause : split(sentence, clausePattern())) {
                if (equivalent(text, clause))
                    return true;
            }
        }
    }
    return false;
}

} // namespace AssistantSuggestionPolicy
