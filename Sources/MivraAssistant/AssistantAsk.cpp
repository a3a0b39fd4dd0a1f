/*
 * Captures a spoken or typed question that follows a wake phrase. `split` finds the phrase, and
 * the capture moves from Idle to Listening to Ready, with at most one event returned per call.
 * Recogniser text comes in through observeSegment, which appends separate pieces, or
 * observeCumulative, which replaces the question with the whole text so far. A pause is noticed
 * only through `tick`, so the owner has to keep calling it while listening. Once Ready, new text
 * is ignored until `reset`, apart from a stop command after the wake phrase.
 */
#include "MivraAssistant/AssistantAsk.h"

#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

#include <QRegularExpression>

namespace {

// How recognisers tend to write the product's name: "mivra", "meevra", "mevra", "mivera",
// "miv ra", "miv-ra", "mivrah".
const char *const nameVariants = "m(?:i|ee|e)v(?:e|\\s|-)?rah?";

// What may sit between the wake phrase and the question: blanks, commas and the sentence marks a
// recogniser or a typist puts there. Other marks ("@" of a mention, quotes) start the question.
const char *const wakeTrail = "[\\s,.!?:;\\-]*";

// Negative when the clock has been set back, which the callers treat as time not yet elapsed.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / 1000.0;
}

} // namespace

namespace AssistantWake {

// The strict form needs a greeting before the name; the loose one also accepts the name alone.
std::optional<AssistantWakeSplit> split(const QString &text, bool loose)
{
    static const QRegularExpression strict =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:hey|hi|ok|okay|yo)[\\s,]+(?:%1)\\b%2")
                                      .arg(QLatin1String(nameVariants), QLatin1String(wakeTrail)),
                                  true);
    static const QRegularExpression relaxed =
        AssistantUnicode::pattern(QStringLiteral("\\b(?:(?:hey|hi|ok|okay|yo)[\\s,]+)?(?:%1)\\b%2")
                                      .arg(QLatin1String(nameVariants), QLatin1String(wakeTrail)),
                                  true);
    const QRegularExpression &re = loose ? relaxed : strict;
    QRegularExpressionMatch last;
    auto it = re.globalMatch(text);
    // The last wake phrase wins: "hey mivra one hey mivra two" gives "two" as the text after it
    // and "hey mivra one" as the text before.
    while (it.hasNext())
        last = it.next();
    if (!last.hasMatch())
        return std::nullopt;
    return AssistantWakeSplit{text.left(last.capturedStart()).trimmed(),
                              text.mid(last.capturedEnd()).trimmed()};
}

bool isStopCommand(const QString &text)
{
    // Anchored at the start only, so "stop please" counts as a stop, while the word boundary keeps
    // "stopping" from matching.
    static const QRegularExpression stop = AssistantUnicode::pattern(
        QStringLiteral("^(?:stop|cancel|never\\s?mind|forget it|close|dismiss|quit|go "
                       "away|that'?s enough|thanks?,? (?:that'?s )?(?:all|enough))\\b"),
        true);
    return stop.match(text.trimmed()).hasMatch();
}

} // namespace AssistantWake

QString AssistantAskCapture::displayText() const
{
    QStringList parts;
    if (!m_question.isEmpty())
        parts.append(m_question);
    if (!m_provisional.isEmpty())
        parts.append(m_provisional);
    return parts.join(QLatin1Char(' '));
}

// Text stored in `m_question` passes through here, which keeps the length bound in one place;
// `m_provisional` is held uncut.
QString AssistantAskCapture::cut(const QString &text) const
{
    return AssistantText::capped(text, m_maxChars);
}

void AssistantAskCapture::reset()
{
    m_phase = Phase::Idle;
    m_question.clear();
    m_provisional.clear();
    m_startedAt.reset();
    m_lastChangeAt.reset();
}

AssistantAskCapture::Event AssistantAskCapture::begin(const QString &text, const QDateTime &now)
{
    m_phase = Phase::Listening;
    m_question = cut(text);
    m_provisional.clear();
    m_startedAt = now;
    m_lastChangeAt = now;
    return Event::started(m_question);
}

// Final text takes precedence: the provisional piece becomes the question only when no final one
// exists. With neither, the phase stays Listening and nothing is returned.
std::optional<AssistantAskCapture::Event> AssistantAskCapture::becomeReady()
{
    if (m_question.isEmpty() && !m_provisional.isEmpty()) {
        m_question = cut(m_provisional);
        m_provisional.clear();
    }
    if (m_question.isEmpty())
        return std::nullopt;
    m_phase = Phase::Ready;
    return Event::ready(m_question);
}

std::optional<AssistantAskCapture::Event> AssistantAskCapture::limitEvent(const QDateTime &now)
{
    if (m_phase != Phase::Listening || !m_startedAt)
        return std::nullopt;
    // Either limit ends the question, the character count or the time since it began. When there
    // is no text yet, becomeReady returns nothing and listening goes on.
    if (ModelText::characterCount(m_question) < m_maxChars &&
        secondsBetween(*m_startedAt, now) < m_maxDuration)
        return std::nullopt;
    return becomeReady();
}

std::optional<AssistantAskCapture::Event>
AssistantAskCapture::observeSegment(const QString &text, bool isFinal, const QDateTime &now)
{
    const QString trimmed = text.trimmed();
    const auto wake = AssistantWake::split(trimmed, false);
    // After the wake phrase a stop command works in every phase, even Idle or Ready; without the
    // phrase it counts only while listening.
    if (wake && AssistantWake::isStopCommand(wake->after)) {
        reset();
        return Event::stopped();
    }
    if (m_phase == Phase::Listening && AssistantWake::isStopCommand(trimmed)) {
        reset();
        return Event::stopped();
    }
    switch (m_phase) {
    case Phase::Idle:
        if (!wake)
            return std::nullopt;
        if (isFinal)
            return begin(wake->after, now);
        // `begin` clears `m_provisional`, so the piece is set afterwards. Keeping it provisional
        // lets the final version replace it: "hey mivra what", then the final "hey mivra what is
        // due", gives "what is due" without a doubled "what".
        begin(QString(), now);
        m_provisional = wake->after;
        return Event::started(wake->after);
    case Phase::Listening: {
        if (trimmed.isEmpty())
            return limitEvent(now);
        // The wake phrase said again leaves an empty piece: the half-heard piece goes and the
        // pause that ends the question starts over all the same.
        const QString piece = wake ? wake->after : trimmed;
        m_lastChangeAt = now;
        if (!isFinal) {
            m_provisional = piece;
            return Event::updated(displayText());
        }
        // Final pieces are joined with a space: "what is" and then "due today" give "what is due
        // today".
        if (!piece.isEmpty())
            m_question = cut(m_question.isEmpty() ? piece : m_question + QLatin1Char(' ') + piece);
        // Cleared before the limit check, because becomeReady could otherwise promote a piece that
        // this final text has just superseded.
        m_provisional.clear();
        if (const auto limit = limitEvent(now))
            return limit;
        return Event::updated(m_question);
    }
    case Phase::Ready:
        break;
    }
    return std::nullopt;
}

std::optional<AssistantAskCapture::Event>
AssistantAskCapture::observeCumulative(const QString &text, bool isFinal, const QDateTime &now)
{
    const auto wake = AssistantWake::split(text, true);
    if (wake && AssistantWake::isStopCommand(wake->after)) {
        reset();
        return Event::stopped();
    }
    switch (m_phase) {
    case Phase::Idle:
        if (!wake)
            return std::nullopt;
        return begin(wake->after, now);
    case Phase::Listening: {
        const QString candidate = wake ? wake->after : text.trimmed();
        std::optional<Event> pending;
        // A repeat equal to the held question leaves `m_lastChangeAt` alone, so the pause keeps
        // running even if the recogniser resends the same text.
        if (!candidate.isEmpty() && candidate != m_question) {
            m_question = cut(candidate);
            m_lastChangeAt = now;
            pending = Event::updated(m_question);
        }
        // A final text reports Ready in place of the pending update; that event already carries
        // the new question.
        if (isFinal && !m_question.isEmpty()) {
            m_phase = Phase::Ready;
            return Event::ready(m_question);
        }
        // An update goes out before the limits are checked, so a limit reached by this text is
        // reported by a later call.
        if (pending)
            return pending;
        return limitEvent(now);
    }
    case Phase::Ready:
        break;
    }
    return std::nullopt;
}

std::optional<AssistantAskCapture::Event> AssistantAskCapture::tick(const QDateTime &now)
{
    if (m_phase != Phase::Listening || !m_lastChangeAt)
        return std::nullopt;
    if (const auto limit = limitEvent(now))
        return limit;
    const double silent = secondsBetween(*m_lastChangeAt, now);
    if (silent < m_silenceInterval)
        return std::nullopt;
    // With a silence interval of 2 s, a question with text is ready after 2 s. This yields nothing
    // only when no words followed the wake phrase; the capture then waits until 6 s and is
    // cancelled below.
    if (const auto ready = becomeReady())
        return ready;
    if (silent >= 3 * m_silenceInterval) {
        reset();
        return Event::cancelled();
    }
    return std::nullopt;
}
