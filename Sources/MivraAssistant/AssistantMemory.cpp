/*
 * Compares short texts by the words they share, to pick lines from earlier meetings and to decide
 * whether a question touches the user's prep. select groups similar summary lines and ranks the
 * groups against the prep notes; shouldWake filters the transcript's utterances and compares those
 * left with each prep or context line. Both work on word sets, so word order and repetition do not
 * count.
 */
#include "MivraAssistant/AssistantMemory.h"

#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantPolicySupport.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"

#include <algorithm>

using namespace AssistantPolicySupport;
namespace Policy = AssistantSuggestionPolicy;

QString AssistantTalkingPoint::id() const
{
    return AssistantText::normalized(title);
}

QSet<QString> AssistantCarryover::keywords(const QString &text)
{
    static const QSet<QString> stopWords{"a",  "an", "and", "are", "at",  "for", "in", "is",
                                         "it", "of", "on",  "or",  "the", "to",  "we"};
    QSet<QString> result;
    for (const QString &word :
         AssistantText::normalized(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (chars(word) >= 3 && !stopWords.contains(word))
            result.insert(word);
    }
    return result;
}

QList<AssistantCarryover>
AssistantCarryover::select(const QList<AssistantSummaryCandidate> &candidates,
                           const QString &prepNotes)
{
    struct Group {
        QString key;
        QString text;
        QSet<QString> words;
        QList<AssistantCarryoverSource> sources;
    };
    const QSet<QString> prepWords = keywords(prepNotes);
    QList<Group> groups;
    for (const AssistantSummaryCandidate &candidate : candidates) {
        for (const QString &line : candidate.overviewLines) {
            const QString t = line.trimmed();
            const QSet<QString> words = keywords(t);
            // Joining a group takes three shared keywords, so a line with fewer could never merge
            // with another.
            if (t.isEmpty() || words.size() < 3)
                continue;
            const AssistantCarryoverSource source{candidate.uriId, candidate.title,
                                                  candidate.callAt};
            // A line joins the first group that fits, not the best one, so the order of candidates
            // affects the grouping.
            auto group = std::find_if(groups.begin(), groups.end(), [&words](const Group &g) {
                return sharedCount(g.words, words) >= 3;
            });
            if (group == groups.end()) {
                groups.append({AssistantText::normalized(t), t, words, {source}});
                continue;
            }
            // The line closer to the prep becomes the group's text, and later lines are matched
            // against its words. A tie keeps the earlier line. The key stays that of the group's
            // first line.
            if (sharedCount(words, prepWords) > sharedCount(group->words, prepWords)) {
                group->text = t;
                group->words = words;
            }
            if (!group->sources.contains(source))
                group->sources.append(source);
        }
    }
    // Stability keeps input order among ties; with empty prep notes every count is 0 and the first
    // three groups win.
    std::stable_sort(groups.begin(), groups.end(), [&prepWords](const Group &a, const Group &b) {
        return sharedCount(a.words, prepWords) > sharedCount(b.words, prepWords);
    });
    QList<AssistantCarryover> result;
    for (const Group &group : groups.mid(0, 3))
        result.append({group.key, group.text, group.sources});
    return result;
}

bool AssistantPrepWake::shouldWake(const QString &transcriptWindow, const QString &prepNotes,
                                   const std::optional<QString> &userName, bool allowUnnamedAsked,
                                   const QString &contextBrief)
{
    QList<QSet<QString>> references;
    for (const QString &line : splitLines(prepNotes) + splitLines(contextBrief))
        references.append(Policy::contentWords(line));
    for (const AssistantUtterance &u : Policy::utterances(transcriptWindow)) {
        // Skips what the user said, since only other people's questions should wake the assistant.
        if (AssistantNames::mentioned(userName, u.speaker))
            continue;
        if (!Policy::askShape(u.text, userName))
            continue;
        if (!AssistantNames::mentioned(userName, u.text) && !allowUnnamedAsked)
            continue;
        const QSet<QString> words = Policy::contentWords(u.text);
        for (const QSet<QString> &reference : references) {
            // Both words must come from one reference line; one match in each of two lines is not
            // enough.
            if (sharedCount(words, reference) >= 2)
                return true;
        }
    }
    return false;
}
