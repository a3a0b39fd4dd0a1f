/*
 * Filters one tick's output in a single pass: covered lines and commitments are kept for the words
 * they share with the transcript, then suggestions go through a chain of tests in enforcingShape
 * and the survivors are sorted by kind. Texts listed as judged by the server skip the policy, echo
 * and grounding tests but still face the importance, kind, addressee, meta-question and card
 * tests. Prefixes go on after the content tests and before the card test, so that test sees the
 * final text. strippingContractEchoes works separately on a finished output and compares
 * normalized texts with a list of phrases.
 */
#include "MivraAssistant/AssistantOutputSanitizer.h"

#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraModelText/ModelText.h"

#include <algorithm>

using namespace AssistantPolicySupport;
namespace Policy = AssistantSuggestionPolicy;

namespace AssistantOutputSanitizer {

namespace {

using Suggestion = AssistantTickOutput::Suggestion;

// Lower ranks sort first. The four kinds that share rank 2 keep the order they came in, because
// the caller sorts stably.
int kindRank(const QString &kind)
{
    if (kind == QLatin1String("response"))
        return 0;
    if (kind == QLatin1String("asked"))
        return 1;
    if (kind == QLatin1String("question") || kind == QLatin1String("missed_topic") ||
        kind == QLatin1String("reminder") || kind == QLatin1String("your_area"))
        return 2;
    // A kind not listed above sorts last and is not dropped here, which matters because
    // rankedSuggestions accepts any list.
    return 9;
}

// A line counts as covered when at least two of its distinct significant words occur in the
// window. A line with a single long word can therefore never be kept, however often that word was
// spoken.
QStringList keptCoveredLines(const QStringList &lines, const QSet<QString> &windowWords)
{
    QStringList kept;
    for (const QString &line : lines) {
        const QSet<QString> words = significantWords(AssistantText::normalized(line));
        if (!words.isEmpty() && sharedCount(words, windowWords) >= 2)
            kept.append(line);
    }
    return kept;
}

// Keeps an entry when it shares two content words with an utterance that both promises something
// and puts it off, unless the prep notes already hold it. Order and wording of the kept entries
// stay as given.
QStringList keptCommitments(const QStringList &commitments, const QString &window,
                            const QStringList &personalLines)
{
    static const QRegularExpression promise =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:i will|ill|we will|well)\\b"));
    static const QRegularExpression deferral =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:later|after|next|end)\\b"));
    // The utterances that promise something for later (their lowered, apostrophe-free form is the
    // identity form); the same for every entry.
    QList<QSet<QString>> promises;
    for (const AssistantUtterance &u : Policy::utterances(window)) {
        const QString plain = Policy::identity(u.text);
        if (promise.match(plain).hasMatch() && deferral.match(plain).hasMatch())
            promises.append(Policy::contentWords(u.text));
    }
    QStringList kept;
    for (const QString &entry : commitments) {
        // Two word sets are needed: content words are compared with the spoken promise,
        // significant words with the prep lines.
        const QSet<QString> commitmentWords = significantWords(AssistantText::normalized(entry));
        const QSet<QString> entryContent = Policy::contentWords(entry);
        for (const QSet<QString> &spoken : promises) {
            if (sharedCount(entryContent, spoken) < 2)
                continue;
            // Already in the user's prep: a personal line shares two significant words.
            // A line holds a significant word only as text, so lines holding fewer than two of
            // the promise's words need no word sets.
            const bool inPrep =
                std::any_of(personalLines.cbegin(), personalLines.cend(), [&](const QString &line) {
                    const QString n = AssistantText::normalized(line);
                    const qsizetype held =
                        std::count_if(commitmentWords.cbegin(), commitmentWords.cend(),
                                      [&n](const QString &word) { return n.contains(word); });
                    return held >= 2 && sharedCount(significantWords(n), commitmentWords) >= 2;
                });
            if (!inPrep)
                kept.append(entry);
            // The first matching promise settles the entry. The prep test does not depend on which
            // promise matched, and going on would append the same entry once per matching promise.
            break;
        }
    }
    return kept;
}

// Whether an "asked" proposal rests on a question put to the user in the window.
bool askIsGrounded(const QString &text, const QString &window,
                   const std::optional<QString> &userName, bool allowUnnamedAsked)
{
    // The lead is removed first, or its own words would count towards the share below and hide the
    // shape of the ask behind it.
    static const QRegularExpression lead = AssistantUnicode::pattern(
        QStringLiteral("^(?:Asked of you:|You were asked|.*?,\\s*you were asked)\\s*"), true);
    const QString ask = AssistantUnicode::replaceAll(text, lead, QString());
    const QSet<QString> askWords = Policy::contentWords(ask);
    // Without content words there is nothing to compare, and the share below would divide by zero.
    if (askWords.isEmpty())
        return false;
    const auto shape = Policy::askShape(ask, std::nullopt);
    if (!shape)
        return false;
    const qsizetype n = askWords.size();
    for (const AssistantUtterance &u : Policy::utterances(window)) {
        // The user's own utterances cannot be questions put to the user.
        if (AssistantNames::mentioned(userName, u.speaker))
            continue;
        const auto other = Policy::askShape(u.text, userName);
        if (!other)
            continue;
        const bool directed = AssistantNames::mentioned(userName, u.text) || allowUnnamedAsked;
        // A request must meet a request and a question a question. A "whether" card accepts a
        // question with any starter, while a "when" card needs "when" in the utterance too.
        const bool agree =
            (shape->isRequest() && other->isRequest()) ||
            (shape->isQuestion() && other->isQuestion() &&
             (shape->starter == QLatin1String("whether") || shape->starter == other->starter));
        const int overlap = sharedCount(askWords, Policy::contentWords(u.text));
        // A one-word ask needs just that word; longer ones need two shared words and three
        // quarters of their own. With four words three are enough (0.75), with five words three
        // are not (0.6) and four are needed.
        const bool enough = n == 1 ? overlap >= 1 : overlap >= 2;
        if (agree && directed && enough && double(overlap) / double(n) >= 0.75)
            return true;
    }
    return false;
}

} // namespace

// Splits on plain spaces and leaves case alone, so both sides of a comparison must be normalized
// beforehand. The result is a set, so a repeated word counts once in the overlap tests.
QSet<QString> significantWords(const QString &normalizedText)
{
    QSet<QString> words;
    for (const QString &piece : normalizedText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (chars(piece) > 3)
            words.insert(piece);
    }
    return words;
}

// Entries are sought as plain substrings of normalized text, so a new one must be written in that
// form. Short entries reach far: "be discussed" also matches "should the budget be discussed".
const QStringList &metaQuestionMarkers()
{
    static const QStringList markers{
        "will you discuss",    "will we discuss",    "when will you",      "when will we",
        "will you cover",      "will we cover",      "will you address",   "will we address",
        "will you talk about", "will we talk about", "will you get to",    "will we get to",
        "did you discuss",     "did we discuss",     "did you cover",      "did we cover",
        "did you mention",     "did anyone mention", "did you talk about", "did we talk about",
        "was this discussed",  "was that discussed", "was it discussed",   "was it mentioned",
        "been discussed",      "be discussed",       "been covered",       "been mentioned",
        "going to discuss",    "going to cover",     "plan to discuss",    "plan to cover"};
    return markers;
}

QSet<QString> transcriptSpeakerLabels(const QString &window)
{
    QSet<QString> labels;
    for (const QString &raw : window.split(QLatin1Char('\n'))) {
        const QString line = ModelText::trimHorizontal(raw);
        // Only the first " - " divides label from speech, so "Anna - we ship - maybe" yields the
        // label from "Anna". Lines without the separator give no label.
        const qsizetype at = line.indexOf(QLatin1String(" - "));
        if (at < 0)
            continue;
        const QString label = AssistantText::normalized(line.left(at));
        if (!label.isEmpty())
            labels.insert(label);
    }
    return labels;
}

QList<Suggestion> rankedSuggestions(const QList<Suggestion> &suggestions)
{
    QList<Suggestion> ranked = suggestions;
    // The sort must be stable, or suggestions of equal rank could change places. Question,
    // response, asked, reminder becomes response, asked, question, reminder.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Suggestion &a, const Suggestion &b) {
        return kindRank(a.kind) < kindRank(b.kind);
    });
    return ranked;
}

// The first failed test drops a proposal. Order matters in two places: the judged lookup uses the
// proposal's original text, and the tests on normalized text run before any prefix is added.
AssistantTickOutput enforcingShape(const AssistantTickOutput &output,
                                   const QString &transcriptWindow,
                                   const std::optional<QString> &userName, bool allowUnnamedAsked,
                                   const QStringList &responsibilityTopics,
                                   const AssistantKindSet &allowedKinds,
                                   const QStringList &personalPrepLines,
                                   const QStringList &sharedPrepLines, const QString &contextBrief,
                                   const QString &recentTranscriptWindow, const QString &summary,
                                   const QHash<QString, AssistantToolEvidence> &cloudToolEvidence,
                                   const QSet<QString> &serverJudgedTexts)
{
    // The scope stands for the whole pass so that policy calls can reuse what was worked out for
    // the same window and notes. Without an active memo personalIntents, for one, computes its
    // result anew on each call.
    const AssistantPolicyMemo::Scope pass;
    const AssistantPrepContext prep{personalPrepLines.join(QLatin1Char('\n')),
                                    sharedPrepLines.join(QLatin1Char('\n')), true,
                                    AssistantPrepPriority::Balanced};
    const AssistantTickInput input(prep, summary, transcriptWindow, {}, contextBrief, QString(),
                                   allowUnnamedAsked, responsibilityTopics, {}, allowedKinds,
                                   recentTranscriptWindow, cloudToolEvidence, serverJudgedTexts);

    const QString normalizedWindow = AssistantText::normalized(transcriptWindow);
    const QString normalizedUser = userName ? AssistantText::normalized(*userName) : QString();
    const QSet<QString> windowWords = significantWords(normalizedWindow);

    AssistantTickOutput result;
    result.coveredPersonalLines = keptCoveredLines(output.coveredPersonalLines, windowWords);
    result.coveredSharedLines = keptCoveredLines(output.coveredSharedLines, windowWords);
    // The combined list holds personal lines first, then shared ones, and a line found in both
    // appears once.
    for (const QString &line : result.coveredPersonalLines + result.coveredSharedLines) {
        if (!result.coveredPrepLines.contains(line))
            result.coveredPrepLines.append(line);
    }
    result.newCommitments =
        keptCommitments(output.newCommitments, transcriptWindow, personalPrepLines);

    // The labels are collected when the first proposal needs them and then reused, since the
    // window does not change within the pass.
    QSet<QString> speakerLabels;
    bool haveSpeakerLabels = false;
    QList<Suggestion> kept;
    for (const Suggestion &proposal : output.suggestions) {
        if (proposal.importance.toLower() != QLatin1String("high"))
            continue;
        const auto kind = fromRawValue<AssistantSuggestionKind>(proposal.kind);
        // An empty set of allowed kinds means no restriction, not that nothing is allowed. A kind
        // that cannot be parsed is dropped either way.
        if (!kind || (!allowedKinds.isEmpty() && !allowedKinds.contains(*kind)))
            continue;
        const bool judged = serverJudgedTexts.contains(proposal.text);
        const QString normalizedText = AssistantText::normalized(proposal.text);
        if (!judged) {
            if (!Policy::allows(proposal.kind, proposal.text, proposal.relatedPrepLine,
                                proposal.relatedPrepScope, input, userName))
                continue;
            // The floor of 12 characters keeps short texts from matching the window by chance.
            // Asked and missed-topic cards are exempt because they are expected to repeat what was
            // said.
            if (*kind != AssistantSuggestionKind::MissedTopic &&
                *kind != AssistantSuggestionKind::Asked && chars(normalizedText) >= 12 &&
                normalizedWindow.contains(normalizedText))
                continue; // only echoes the transcript
        }
        // A first comma within 30 characters is read as the end of a form of address; a longer run
        // before it is taken as ordinary text.
        const qsizetype comma = proposal.text.indexOf(QLatin1Char(','));
        if (comma >= 0 && chars(proposal.text.left(comma)) <= 30) {
            const QString addressee = AssistantText::normalized(proposal.text.left(comma));
            // The empty-name check is essential: any addressee starts with an empty string and
            // would pass as the user. With the user stored as "first last", the addressee "first"
            // passes, but "fir" does not, because a space must follow.
            const bool toUser = !normalizedUser.isEmpty() &&
                                (addressee == normalizedUser ||
                                 normalizedUser.startsWith(addressee + QLatin1Char(' ')) ||
                                 addressee.startsWith(normalizedUser));
            if (!toUser && !addressee.isEmpty()) {
                if (!haveSpeakerLabels) {
                    speakerLabels = transcriptSpeakerLabels(transcriptWindow);
                    haveSpeakerLabels = true;
                }
                // Only an exact speaker label drops the card, so an opening such as "By the way,"
                // gets through unless it is a label.
                if (speakerLabels.contains(addressee))
                    continue; // speaks to another participant
            }
        }
        const bool meta = std::any_of(
            metaQuestionMarkers().cbegin(), metaQuestionMarkers().cend(),
            [&normalizedText](const QString &marker) { return normalizedText.contains(marker); });
        if (meta)
            continue;
        QString text = proposal.text;
        if (*kind == AssistantSuggestionKind::Asked) {
            if (!judged && !askIsGrounded(text, transcriptWindow, userName, allowUnnamedAsked))
                continue;
            // The text is split so that "you" counts only as a whole word and not inside "young".
            // When neither it, " your " nor the user's name occurs, the prefix says who was asked.
            const QStringList words = normalizedText.split(QLatin1Char(' '));
            if (!words.contains(QLatin1String("you")) &&
                !normalizedText.contains(QLatin1String(" your ")) &&
                !AssistantNames::mentioned(userName, text))
                text = QStringLiteral("Asked of you: ") + text;
        }
        // The prefix check prevents a doubled lead. "Who owns the rollout?" becomes "Unanswered:
        // Who owns the rollout?".
        if (*kind == AssistantSuggestionKind::MissedTopic && text.contains(QLatin1Char('?')) &&
            !text.startsWith(QLatin1String("Unanswered:")))
            text = QStringLiteral("Unanswered: ") + text;
        if (!Policy::validCard(text))
            continue;
        // A copy carries the proposal's other fields along unchanged; only its text may differ.
        Suggestion survivor = proposal;
        survivor.text = text;
        kept.append(survivor);
    }
    result.suggestions = rankedSuggestions(kept);
    return result;
}

// Compares whole normalized texts, so a phrase quoted inside a longer suggestion does not remove
// it. Fields other than suggestions and new commitments are carried over from the input.
AssistantTickOutput strippingContractEchoes(const AssistantTickOutput &output,
                                            const QStringList &phrases)
{
    QSet<QString> echoes;
    for (const QString &phrase : phrases)
        echoes.insert(AssistantText::normalized(phrase));
    AssistantTickOutput result = output;
    result.suggestions.clear();
    for (const Suggestion &s : output.suggestions) {
        if (!echoes.contains(AssistantText::normalized(s.text)))
            result.suggestions.append(s);
    }
    result.newCommitments.clear();
    for (const QString &c : output.newCommitments) {
        if (!echoes.contains(AssistantText::normalized(c)))
            result.newCommitments.append(c);
    }
    // At most the first two commitments remain. The cut comes after the echoes are gone, so an
    // echo cannot take the place of a real one.
    if (result.newCommitments.size() >= 3)
        result.newCommitments = result.newCommitments.mid(0, 2);
    return result;
}

} // namespace AssistantOutputSanitizer
