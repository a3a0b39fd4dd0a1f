/*
 * Builds a meeting summary from spoken lines by counting words, with no language model behind it.
 * Each line is split once into lower-case words, and those lists then feed the frequency table,
 * the line scores, the cue checks and the topics. The lists, the scores and the input lines share
 * one index, so a line must not be dropped from one of them alone. Sorting breaks ties explicitly,
 * so the same input gives the same summary. The short form is made afterwards from the finished
 * summary object, not from the lines.
 */
#include "MeetingSummary.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace LocalService {

namespace {

// The set is built on the first call and shared from then on. Entries must be lower case, because
// they are compared with words that wordsOf() has already lowered.
const QSet<QString> &stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        const char *const list[] = {
            "the",    "and",   "for",    "that",   "this",     "with",    "you",      "are",
            "was",    "were",  "have",   "has",    "had",      "not",     "but",      "all",
            "any",    "can",   "our",    "out",    "get",      "got",     "from",     "they",
            "them",   "their", "there",  "then",   "than",     "what",    "when",     "where",
            "which",  "who",   "why",    "how",    "will",     "would",   "could",    "should",
            "shall",  "about", "into",   "onto",   "over",     "just",    "like",     "some",
            "more",   "most",  "very",   "also",   "been",     "being",   "does",     "did",
            "doing",  "done",  "its",    "it's",   "let's",    "lets",    "i'm",      "i'll",
            "we'll",  "we're", "you're", "that's", "there's",  "don't",   "didn't",   "yes",
            "yeah",   "okay",  "well",   "really", "right",    "know",    "think",    "going",
            "want",   "need",  "make",   "say",    "said",     "see",     "one",      "two",
            "now",    "here",  "these",  "those",  "because",  "maybe",   "only",     "other",
            "each",   "such",  "him",    "her",    "his",      "hers",    "she",      "he's",
            "she's",  "too",   "off",    "again",  "still",    "even",    "much",     "many",
            "way",    "thing", "things", "lot",    "good",     "morning", "everyone", "hello",
            "thanks", "thank", "today",  "let",    "time",     "back",    "take",     "come",
            "look",   "sure",  "kind",   "mean",   "actually",
        };
        for (const char *w : list)
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

// Runs of letters, digits and straight apostrophes are words, so "we'll" stays whole and can match
// the stop list and the cues. Everything else separates: "follow-up" gives "follow" and "up",
// which still meets the cue "follow up" once the words are joined by spaces.
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}']+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (auto it = word.globalMatch(text.toLower()); it.hasNext();)
        out.append(it.next().captured());
    return out;
}

// Decides which words count towards scores and topics. The length test comes first because front()
// needs a non-empty string; words such as "3rd" drop out through the digit test.
bool isContent(const QString &word)
{
    return word.size() >= 3 && !stopWords().contains(word) && !word.front().isDigit();
}

// Matches whole words by putting a space round both text and cue: "send" is not found in "sender",
// and a cue at either end of the text still matches. The text must be lower-case words joined by
// single spaces, or cues of two words are missed.
bool hasAny(const QString &lowerText, std::initializer_list<const char *> cues)
{
    const QString padded = u' ' + lowerText + u' ';
    for (const char *cue : cues)
        if (padded.contains(u' ' + QString::fromLatin1(cue) + u' '))
            return true;
    return false;
}

// Goes by the first word, not by a question mark: "can you send it" is a question, "great, can you
// send it?" is not. The size test also protects first() from an empty list.
bool isQuestion(const QStringList &words)
{
    static const QSet<QString> openers = {
        QStringLiteral("what"),   QStringLiteral("how"),   QStringLiteral("why"),
        QStringLiteral("when"),   QStringLiteral("where"), QStringLiteral("who"),
        QStringLiteral("which"),  QStringLiteral("does"),  QStringLiteral("do"),
        QStringLiteral("did"),    QStringLiteral("can"),   QStringLiteral("could"),
        QStringLiteral("should"), QStringLiteral("is"),    QStringLiteral("are")};
    return words.size() >= 3 && openers.contains(words.first());
}

// Trailing full stops give way to one question mark, so "How does it work..." becomes "How does it
// work?".
QString asQuestion(const QString &sentence)
{
    QString text = sentence.trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text.endsWith(u'?') ? text : text + u'?';
}

// Cuts at the last space at or before the limit, so a word ending exactly there is kept. With no
// such space, or only one at the very start, it cuts hard at the limit. The ellipsis comes on top,
// so the result can be one character longer than the limit.
QString shortened(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    const qsizetype cut = text.lastIndexOf(u' ', limit);
    return text.left(cut > 0 ? cut : limit) + QStringLiteral("…");
}

// An unknown speaker leaves "owner" out altogether instead of storing an empty name.
QJsonObject bullet(const SpokenLine &line, const char *kind)
{
    QJsonObject metadata{{QStringLiteral("kind"), QString::fromLatin1(kind)}};
    if (!line.speaker.isEmpty())
        metadata.insert(QStringLiteral("owner"), line.speaker);
    return QJsonObject{{QStringLiteral("text"), line.text}, {QStringLiteral("metadata"), metadata}};
}

} // namespace

QJsonObject summaryOf(const QString &title, const QList<SpokenLine> &lines)
{
    QJsonObject summary{{QStringLiteral("title"), title}};
    QList<QStringList> words;
    QHash<QString, int> frequency;
    for (const SpokenLine &line : lines) {
        // Appended for empty lines too, which keeps words[i] in step with lines[i].
        words.append(wordsOf(line.text));
        for (const QString &w : words.last())
            if (isContent(w))
                ++frequency[w];
    }

    // A line's weight: how often the meeting uses its words, not favouring long lines.
    QList<double> score(lines.size(), 0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A word repeated within one line adds its frequency to that line's score only once.
        QSet<QString> seen;
        for (const QString &w : words[i])
            if (isContent(w) && !seen.contains(w)) {
                seen.insert(w);
                score[i] += frequency.value(w);
            }
        // Dividing by the square root tempers length without cancelling it: 9 words with a
        // frequency sum of 12 score 12 / 3 = 4, while 4 words with a sum of 10 score 10 / 2 = 5
        // and rank higher. Lines under three words get 0, which also avoids dividing by zero.
        score[i] = words[i].size() < 3 ? 0 : score[i] / std::sqrt(double(words[i].size()));
    }
    QList<qsizetype> ranked;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (score[i] > 0)
            ranked.append(i);
    // Stable, so lines with equal scores stay in the order they were said.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&score](qsizetype a, qsizetype b) { return score[a] > score[b]; });
    // The best `count` lines, in the order they were said.
    auto best = [&ranked](qsizetype count) {
        // mid() returns fewer entries when the ranking is shorter than count.
        QList<qsizetype> picked = ranked.mid(0, count);
        std::sort(picked.begin(), picked.end());
        return picked;
    };

    QJsonArray overview;
    for (qsizetype i : best(2))
        overview.append(lines[i].text);
    // Reached when no line scored, for instance when each holds only stop words; the first line
    // then stands in.
    if (overview.isEmpty())
        overview.append(lines.isEmpty()
                            ? QStringLiteral("No speech was recognised in this recording.")
                            : lines.first().text);
    summary.insert(QStringLiteral("overview"), overview);

    QJsonArray sections;
    QJsonArray keyPoints;
    // Uses the same ranking as the overview, so the overview's scored lines appear among the key
    // points as well.
    for (qsizetype i : best(5))
        keyPoints.append(bullet(lines[i], "update"));
    if (!keyPoints.isEmpty())
        sections.append(QJsonObject{{QStringLiteral("heading"), QStringLiteral("Key points")},
                                    {QStringLiteral("bullets"), keyPoints}});
    QJsonArray decisions, nextSteps, questions;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString lower = words[i].join(u' ');
        // The first matching test wins and a line lands in one group at most. "Should we send it"
        // is a question although "should" and "send" are action cues, and "We agreed to send it"
        // is a decision, not a next step.
        if (isQuestion(words[i])) {
            QJsonObject question{{QStringLiteral("question"), asQuestion(lines[i].text)}};
            if (!lines[i].speaker.isEmpty())
                question.insert(QStringLiteral("askedBy"), lines[i].speaker);
            questions.append(question);
        } else if (hasAny(lower, {"decide", "decided", "agree", "agreed", "decision", "approved",
                                  "settled"})) {
            decisions.append(bullet(lines[i], "decision"));
        } else if (hasAny(lower, {"will", "i'll", "we'll", "need to", "going to", "should",
                                  "follow up", "next step", "prepare", "send"})) {
            nextSteps.append(bullet(lines[i], "action"));
        }
    }
    if (!decisions.isEmpty())
        sections.append(QJsonObject{{QStringLiteral("heading"), QStringLiteral("Decisions")},
                                    {QStringLiteral("bullets"), decisions}});
    if (!nextSteps.isEmpty())
        sections.append(QJsonObject{{QStringLiteral("heading"), QStringLiteral("Next steps")},
                                    {QStringLiteral("bullets"), nextSteps}});
    summary.insert(QStringLiteral("sections"), sections);
    summary.insert(QStringLiteral("questions"), questions);

    // Topics: the most frequent words said more than once, each with the first line naming it.
    QList<QString> candidates = frequency.keys();
    // Hash keys come in no fixed order, so equal counts are settled alphabetically. If page,
    // pricing, review, send and thursday each occur twice and nothing occurs more often, the
    // topics are Page, Pricing and Review.
    std::sort(candidates.begin(), candidates.end(),
              [&frequency](const QString &a, const QString &b) {
                  const int fa = frequency.value(a), fb = frequency.value(b);
                  return fa != fb ? fa > fb : a < b;
              });
    QJsonArray topics;
    for (const QString &word : candidates) {
        // Stopping here is enough because counts only fall from this point on.
        if (topics.size() == 3 || frequency.value(word) < 2)
            break;
        QString description;
        for (qsizetype i = 0; i < lines.size() && description.isEmpty(); ++i)
            if (words[i].contains(word))
                description = shortened(lines[i].text, 100);
        QString topic = word;
        // Indexing is valid because isContent() let in only words of three characters or more.
        topic[0] = topic[0].toUpper();
        topics.append(QJsonObject{{QStringLiteral("topic"), topic},
                                  {QStringLiteral("description"), description}});
    }
    summary.insert(QStringLiteral("topics"), topics);
    return summary;
}

// Takes the first bullet of each section as its sentence. Missing or mistyped fields read as
// empty, so a summary without sections gives an empty array.
QJsonArray summaryLinesOf(const QJsonObject &summary)
{
    QJsonArray out;
    for (const QJsonValue &value : summary.value(QStringLiteral("sections")).toArray()) {
        const QJsonObject section = value.toObject();
        const QJsonArray bullets = section.value(QStringLiteral("bullets")).toArray();
        if (bullets.isEmpty())
            continue;
        out.append(QJsonObject{{QStringLiteral("emoji"), QStringLiteral("📌")},
                               {QStringLiteral("title"), section.value(QStringLiteral("heading"))},
                               {QStringLiteral("sentence"),
                                bullets.first().toObject().value(QStringLiteral("text"))}});
    }
    return out;
}

} // namespace LocalService
