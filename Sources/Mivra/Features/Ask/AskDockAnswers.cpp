// Asking and the streamed answer, stopping, new chats and the earlier chats.

#include "Features/Ask/AskDockModel.h"

#include "API/APIClient.h"
#include "API/APIError.h"
#include "MivraAskText/AskLabels.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Shown for a failure that carries no message fit to display.
const QString kCouldNotAnswer = u"The assistant could not answer. Please try again."_s;

// Rethrows the stored exception to learn its type. Only an APIError with a message, and with a
// code other than decode_error, shows its own text; a missing code counts as an empty one.
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        if (!error.message.isEmpty() && error.code.value_or(QString()) != u"decode_error"_s)
            return error.message;
    } catch (...) {
    }
    return kCouldNotAnswer;
}

// A stored scope brings no meeting status, so that last field stays empty. A missing call time
// stays missing too.
AskScope scopeOf(const AssistantChatScope &scope)
{
    return AskScope{scope.uriId,
                    scope.title,
                    scope.callAt ? std::optional(scope.callAt->date()) : std::nullopt,
                    {}};
}

} // namespace

void AskDockModel::setTurnsList(const QList<AskTurn> &turns)
{
    m_turns->setTurns(turns);
}

// Asks one question at a time: blank text, an answer still pending or no active workspace leaves
// the chat untouched. The new turn is shown as pending before the request starts.
void AskDockModel::send(const QString &question, const QList<AssistantAskMention> &mentions)
{
    const QString text = question.trimmed();
    if (text.isEmpty() || pending())
        return;
    const std::optional<QString> team = teamId();
    if (!team)
        return;
    AskTurn turn;
    // The id is made here because the streamed events find their turn by it, whatever its row.
    turn.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    turn.question = text;
    turn.mentions = mentions;
    turn.pending = true;
    m_turns->append(turn);
    const std::optional<QString> chatId =
        m_activeChatId.isEmpty() ? std::nullopt : std::optional(m_activeChatId);
    const std::optional<QString> meetingId = m_scope ? std::optional(m_scope->uriId) : std::nullopt;
    // The order matters: dropping raises the generation and removes the old holder, then the new
    // holder is made, and only then does runAnswer start, which reads the holder at once and gets
    // the raised number.
    dropAnswer();
    m_answerHolder = std::make_unique<QObject>();
    runAnswer(*team, meetingId, text, chatId, mentions, turn.id, m_askGeneration);
}

// Makes the running answer outdated. With generation 4 running, the count becomes 5, and each
// later event or result that carries 4 is ignored. The number rises before the holder goes, so
// anything its destruction sets off already counts as late.
void AskDockModel::dropAnswer()
{
    ++m_askGeneration;
    m_answerHolder.reset();
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle across the wait.
QCoro::Task<void> AskDockModel::runAnswer(QString teamId, std::optional<QString> meetingId,
                                          QString question, std::optional<QString> chatId,
                                          QList<AssistantAskMention> mentions, QString turnId,
                                          quint64 generation)
{
    QPointer<AskDockModel> self(this);
    // The events of this answer reach its turn only while the answer is still the chat's.
    auto current = [self, generation] { return self && self->m_askGeneration == generation; };
    auto onTool = [self, current, turnId](const QString &tool) {
        if (!current())
            return;
        // The label is for display, with a general text for a tool that has none; the steps keep
        // the tool's own name.
        self->m_turns->update(turnId, [&tool](AskTurn &t) {
            t.status = AskText::toolStatusLabel(tool).value_or(u"Looking it up\u2026"_s);
            t.steps.push_back(tool);
        });
    };
    auto onText = [self, current, turnId](const QString &text) {
        if (!current())
            return;
        self->m_turns->update(turnId, [&text](AskTurn &t) {
            // Replaces the text instead of appending, so each event has to carry the whole answer
            // so far.
            t.answer = text;
            t.status.clear();
        });
    };
    try {
        QPointer<QObject> holder(m_answerHolder.get());
        const AssistantAskResponse response = co_await m_api->assistantAskStream(
            teamId, meetingId, question, chatId, mentions, onTool, onText, holder);
        // The model may be gone or the answer dropped during the wait, so this comes before any
        // member is touched.
        if (!current())
            co_return;
        const QString answer = response.answer.value_or(QString()).trimmed();
        // The final answer replaces the streamed text, even when it is blank and the fallback
        // sentence stands in. Of five follow-ups the first three are kept.
        m_turns->update(turnId, [&](AskTurn &t) {
            t.answer = answer.isEmpty() ? u"I could not find an answer."_s : answer;
            t.sources = response.sources.value_or(QList<AssistantAskSource>());
            t.followUps = response.followUps.value_or(QStringList()).mid(0, 3);
            t.cards = response.cards.value_or(QList<AssistantAskCard>());
            t.pending = false;
            t.status.clear();
        });
        if (response.chat) {
            // Taking over the id makes the next question continue this chat. Its entry is removed
            // and put in front: with A, B, C listed and B answered, the list becomes B, A, C.
            m_activeChatId = response.chat->id;
            QList<AssistantChatSummary> chats = m_sessions->chats();
            chats.removeIf(
                [&](const AssistantChatSummary &c) { return c.id == response.chat->id; });
            chats.prepend(*response.chat);
            m_sessions->setChats(chats);
            m_sessions->setActive(m_activeChatId);
            Q_EMIT sessionsChanged();
        }
        if (!m_open) {
            m_unread = true;
            Q_EMIT launcherChanged();
        }
        refreshChips();
    } catch (...) {
        // A dropped answer fails silently, as its turn may already carry the outcome stop() gave
        // it.
        if (!current())
            co_return;
        const QString message = failureText(std::current_exception());
        // Text streamed before the failure stays in the turn beside the error.
        m_turns->update(turnId, [&](AskTurn &t) {
            t.pending = false;
            t.status.clear();
            t.error = message;
        });
    }
}

// Drops the answer first, so that no late event can overwrite the turns settled here. A partly
// streamed answer is kept without an error; only an empty one gets the notice.
void AskDockModel::stop()
{
    dropAnswer();
    m_turns->updateAll([](AskTurn &t) {
        if (!t.pending)
            return;
        t.pending = false;
        t.status.clear();
        if (t.answer.isEmpty())
            t.error = u"Stopped before answering."_s;
    });
}

void AskDockModel::startNewChat()
{
    dropAnswer();
    // Outdates a chat still being opened. That run then returns without clearing the opening flag,
    // so it is cleared here.
    ++m_openGeneration;
    m_openingSession = false;
    setTurnsList({});
    m_activeChatId.clear();
    m_sessions->setActive({});
    Q_EMIT sessionsChanged();
}

// Sends the question as a new turn at the end, without its earlier mentions; a row out of range
// does nothing.
void AskDockModel::askAgain(int row)
{
    if (row >= 0 && row < m_turns->turns().size())
        send(m_turns->turns().at(row).question, {});
}

void AskDockModel::loadSessions()
{
    if (const std::optional<QString> team = teamId())
        runSessions(*team);
}

QCoro::Task<void> AskDockModel::runSessions(QString teamId)
{
    QPointer<AskDockModel> self(this);
    try {
        const QList<AssistantChatSummary> chats = co_await m_api->assistantChats(teamId);
        // The parameter hides the method of the same name, hence the call through self. A list for
        // a workspace no longer active is dropped, error included.
        if (!self || teamId != self->teamId())
            co_return;
        m_sessions->setChats(chats);
        m_sessionsError.clear();
    } catch (...) {
        if (!self || teamId != self->teamId())
            co_return;
        // The chats already listed stay; only the error text changes.
        m_sessionsError = u"Could not load earlier chats."_s;
    }
    Q_EMIT sessionsChanged();
}

void AskDockModel::openSession(int row)
{
    const std::optional<QString> team = teamId();
    if (!team || row < 0 || row >= m_sessions->chats().size())
        return;
    const AssistantChatSummary chat = m_sessions->chats().at(row);
    dropAnswer();
    m_activeChatId = chat.id;
    m_sessions->setActive(chat.id);
    m_openingSession = true;
    setTurnsList({});
    // The summary's scope serves until the full chat arrives, whose own scope then replaces it.
    m_scope = chat.scope ? std::optional(scopeOf(*chat.scope)) : std::nullopt;
    applyScopeToTurns();
    Q_EMIT scopeChanged();
    Q_EMIT sessionsChanged();
    Q_EMIT turnsChanged();
    // Raised before the call, so this run holds the newest number and an earlier opening still on
    // its way is ignored.
    runOpenSession(*team, chat, ++m_openGeneration);
}

QCoro::Task<void> AskDockModel::runOpenSession(QString teamId, AssistantChatSummary chat,
                                               quint64 generation)
{
    QPointer<AskDockModel> self(this);
    // A late answer for a chat that is no longer the open one is dropped.
    auto current = [self, generation] { return self && self->m_openGeneration == generation; };
    try {
        const AssistantChatDetail detail = co_await m_api->assistantChat(teamId, chat.id);
        if (!current())
            co_return;
        QList<AskTurn> turns;
        for (const AssistantChatTurn &stored : detail.turns.value_or(QList<AssistantChatTurn>())) {
            AskTurn turn;
            turn.id = stored.id;
            turn.question = stored.question;
            turn.answer = stored.answer;
            turn.sources = stored.sources.value_or(QList<AssistantAskSource>());
            turn.mentions = stored.mentions.value_or(QList<AssistantAskMention>());
            turns.push_back(turn);
        }
        m_scope = detail.scope ? std::optional(scopeOf(*detail.scope)) : std::nullopt;
        applyScopeToTurns();
        setTurnsList(turns);
        Q_EMIT scopeChanged();
    } catch (...) {
        if (!current())
            co_return;
        // The failure appears as a single turn, with the chat's title in place of the question.
        AskTurn failed;
        failed.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        failed.question = chat.title.value_or(QString());
        failed.error = u"Could not open this chat. Please try again."_s;
        setTurnsList({failed});
    }
    // Reached after success and failure alike, but not by an outdated run, which must leave the
    // flag to the newer one.
    m_openingSession = false;
    Q_EMIT turnsChanged();
}

// The chat leaves the list before the service confirms; the earlier list travels along so that a
// failure can restore it.
void AskDockModel::deleteSession(int row)
{
    const std::optional<QString> team = teamId();
    if (!team || row < 0 || row >= m_sessions->chats().size())
        return;
    const QList<AssistantChatSummary> before = m_sessions->chats();
    const QString chatId = before.at(row).id;
    QList<AssistantChatSummary> after = before;
    after.removeIf([&](const AssistantChatSummary &c) { return c.id == chatId; });
    m_sessions->setChats(after);
    if (m_activeChatId == chatId)
        startNewChat();
    Q_EMIT sessionsChanged();
    runDeleteSession(*team, chatId, before);
}

QCoro::Task<void> AskDockModel::runDeleteSession(QString teamId, QString chatId,
                                                 QList<AssistantChatSummary> before)
{
    QPointer<AskDockModel> self(this);
    try {
        co_await m_api->deleteAssistantChat(teamId, chatId);
    } catch (...) {
        if (!self || teamId != self->teamId())
            co_return;
        // The whole list as it was: the chat returns at its place.
        m_sessions->setChats(before);
        Q_EMIT sessionsChanged();
    }
}
