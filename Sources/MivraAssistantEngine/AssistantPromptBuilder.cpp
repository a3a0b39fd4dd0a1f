/*
 * Writes the on-device model's instructions and the prompt of one tick, then turns its reply into
 * a finished output. A reply goes through decode, which throws on bad text or JSON, then finalize,
 * which fills gaps and limits the suggestions, then finalizeRaw, which applies the sanitizer. A
 * raw output that needs no decoding can enter at finalizeRaw directly. The same tick input has to
 * be used for the prompt and the finishing, because the sanitizer receives its transcript, notes
 * and permissions.
 */
#include "MivraAssistantEngine/AssistantPromptBuilder.h"

#include "MivraAssistant/AssistantOutputSanitizer.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistantEngine/AssistantBrain.h"
#include "MivraModelText/ModelText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;

namespace AssistantPromptBuilder {

QString instructions(const std::optional<QString> &userName, const QString &themeInstruction)
{
    QString text = QString::fromUtf16(Text::blockA);
    if (!themeInstruction.isEmpty())
        text += u'\n' + themeInstruction;
    // The rules for "asked" that depend on a name are added only when one is given, and the name
    // is inserted literally in three places.
    if (userName) {
        const QString &n = *userName;
        text += u"\nThe user you assist is named "_s + n + u". Close spoken spellings of that\n"_s +
                u"name still count as naming them. Use kind \"asked\" ONLY when the\n"_s +
                u"NEW transcript contains a question or request directed at "_s + n + u" — it\n"_s +
                u"must name them (including a close spelling) or be an unmistakable\n"_s +
                u"second-person ask. Surface it with importance \"high\" when still relevant,\n"_s +
                u"phrased as a report to "_s + n + u" about what was\n"_s +
                u"asked of them. A speaker's own statements, reactions, or rhetorical\n"_s +
                u"remarks are never \"asked\".\n"_s +
                u"A named invite is not a license to recite an unrelated update.\n"_s;
    }
    // No separator is added here, so a line break before this block has to come from the texts
    // themselves; the name paragraph already ends with one.
    text += QString::fromUtf16(Text::blockB);
    return text;
}

static QString lines(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items)
        out.append(u"- "_s + item);
    return out.join(u'\n');
}

QString prompt(const AssistantTickInput &input)
{
    // Only the two note texts are taken from the budgeted copy; availability and priority are read
    // from the input itself.
    const AssistantPrepContext prep = input.prep.budgeted();
    QString p;
    p += u"### PERSONAL TALKING POINTS\n"_s;
    // Availability is tested before the text, so the model can tell notes that could not be had
    // from notes that are merely empty.
    if (!input.prep.personalAvailable)
        p += u"(unavailable)"_s;
    else
        p += prep.personalText.isEmpty() ? u"(none)"_s : prep.personalText;
    p += u"\n\n### SHARED AGENDA\n"_s;
    p += prep.sharedText.isEmpty() ? u"(none)"_s : prep.sharedText;
    p += u"\n\n### PREP PRIORITY\n"_s;
    // The case names, as the instructions call them.
    switch (input.prep.priority) {
    // These strings are part of the wording the model reads, so renaming one means changing the
    // instructions with it.
    case AssistantPrepPriority::PersonalFirst:
        p += u"personalFirst"_s;
        break;
    case AssistantPrepPriority::SharedFirst:
        p += u"sharedFirst"_s;
        break;
    case AssistantPrepPriority::Balanced:
        p += u"balanced"_s;
        break;
    }
    p += u"\n\n### SUMMARY SO FAR\n"_s;
    // The summary is the only section capped in this function; the transcripts, brief and lists go
    // in at the length the input gives them.
    p += input.summary.isEmpty() ? u"(none yet)"_s
                                 : AssistantSuggestionPolicy::capped(input.summary, 1500);
    // Ends the summary's line, because the headings that can come next begin with a single
    // newline.
    p += u'\n';
    // The two topic and task lists and the background brief lose their heading when empty, whereas
    // the fixed sections keep theirs and show a placeholder.
    if (!input.responsibilityTopics.isEmpty()) {
        p += u"\n### TOPICS THE USER IS RESPONSIBLE FOR (open assigned work first, then recent "
             u"completed owned work)\n"_s;
        p += lines(input.responsibilityTopics);
    }
    if (!input.openTeamTasks.isEmpty()) {
        p += u"\n### OPEN TEAM TASKS (the user runs this meeting; unresolved items are\n"
             u"status-question material — suggest a concise question when a task's\n"
             u"subject or owner is being discussed, or the round moves past its owner\n"
             u"without an update)\n"_s;
        p += lines(input.openTeamTasks);
    }
    if (!input.contextBrief.isEmpty()) {
        p += u"\n### BACKGROUND CONTEXT (PAST meetings and open tasks — never present anything "
             u"here as something said in THIS meeting; use ONLY when clearly relevant to what is "
             u"being said right now, and never drag unrelated background threads into "
             u"suggestions)\n"_s;
        p += input.contextBrief;
    }
    p += u"\n### OPEN ITEMS (your earlier nudges, still unaddressed)\n"_s;
    p += input.priorSuggestionTexts.isEmpty() ? u"(nothing yet)"_s
                                              : input.priorSuggestionTexts.join(u'\n');
    p += u"\n\n### RECENT TRANSCRIPT (historical context, not new activity)\n"_s;
    p += input.recentTranscriptWindow.isEmpty() ? u"(none)"_s : input.recentTranscriptWindow;
    // The new window comes last and has no placeholder, so an empty one leaves the bare heading at
    // the end of the prompt.
    p += u"\n\n### NEW TRANSCRIPT WINDOW\n"_s;
    p += input.transcriptWindow;
    return p;
}

AssistantTickPayload decode(const QString &reply)
{
    QString text = reply.trimmed();
    if (text.startsWith(u"```"_s)) {
        // The longer marker has to go first: removing the plain fence first would leave "json" in
        // front of the object and parsing would fail. A reply with prose ahead of its fence does
        // not enter this branch.
        text.remove(u"```json"_s);
        text.remove(u"```"_s);
        text = text.trimmed();
    }
    // A lone surrogate has no UTF-8 form and the conversion below would silently substitute
    // another character, so it is rejected beforehand.
    if (!QStringView(text).isValidUtf16())
        throw AssistantBrainError(AssistantBrainError::Kind::unparseableResponse);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An empty reply also ends here. The reported offset counts UTF-8 bytes, so an "é" before the
    // error counts as two.
    if (error.error != QJsonParseError::NoError)
        throw AssistantPayloadError(
            u"invalid JSON at offset %1: %2"_s.arg(error.offset).arg(error.errorString()));
    // An array such as [1] is valid JSON and passes the parser, so the shape needs its own check.
    if (!document.isObject())
        throw AssistantPayloadError(u"expected a JSON object"_s);
    return AssistantTickPayload::fromJson(document.object());
}

AssistantTickOutput finalize(const AssistantTickPayload &payload, const AssistantTickInput &input,
                             const std::optional<QString> &userName)
{
    QList<AssistantTickOutput::Suggestion> suggestions;
    // Takes at most six in the model's order; a shorter list is used whole. Missing importance
    // becomes "low", and a missing line or scope becomes an empty string.
    for (const auto &s : payload.suggestions.mid(0, 6)) {
        suggestions.append({s.kind, s.text, s.relatedPrepLine.value_or(QString()),
                            s.relatedPrepScope.value_or(QString()),
                            s.importance.value_or(u"low"_s)});
    }
    const QStringList personal = payload.coveredPersonalLines.value_or(QStringList());
    // A present shared list wins even when it is empty; only its absence makes the unscoped list
    // count as shared. With coveredPrepLines ["Budget"] alone, "Budget" becomes shared coverage,
    // but adding coveredSharedLines [] leaves none. The union is rebuilt from the personal and
    // shared lists by scoped.
    const QStringList shared = payload.coveredSharedLines
                                   ? *payload.coveredSharedLines
                                   : payload.coveredPrepLines.value_or(QStringList());
    const QStringList commitments = payload.newCommitments.value_or(QStringList());
    return finalizeRaw(AssistantTickOutput::scoped(suggestions, personal, shared, commitments),
                       input, userName);
}

static QStringList prepLines(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(u'\n')) {
        const QString line = ModelText::trimSpacesAndTabs(piece);
        // Tested after trimming, so lines of only spaces or tabs do not become notes.
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

AssistantTickOutput finalizeRaw(const AssistantTickOutput &raw, const AssistantTickInput &input,
                                const std::optional<QString> &userName)
{
    // The note lines come from the full texts, not from the budgeted copy that prompt sends to the
    // model.
    const AssistantTickOutput shaped = AssistantOutputSanitizer::enforcingShape(
        raw, input.transcriptWindow, userName, input.allowUnnamedAsked, input.responsibilityTopics,
        input.allowedKinds, prepLines(input.prep.personalText), prepLines(input.prep.sharedText),
        input.contextBrief, input.recentTranscriptWindow, input.summary, input.cloudToolEvidence,
        input.serverJudgedTexts);
    return AssistantOutputSanitizer::strippingContractEchoes(shaped, contractEchoPhrases());
}

// Handed to the echo removal in finalizeRaw. The entries repeat descriptions of output fields, so
// rewording such a description calls for a matching change here.
const QStringList &contractEchoPhrases()
{
    static const QStringList phrases{
        u"short topic phrases"_s,
        u"explicit deferrals as short topic phrases"_s,
        u"one askable sentence"_s,
        u"one askable sentence, max 120 chars"_s,
        u"verbatim prep note lines the new window discussed"_s,
        u"verbatim prep line or empty string"_s,
        u"short topic lines for promises made in this window"_s,
        u"speaker defers topic to later in the call"_s,
        u"what are the next steps"_s,
    };
    return phrases;
}

} // namespace AssistantPromptBuilder
