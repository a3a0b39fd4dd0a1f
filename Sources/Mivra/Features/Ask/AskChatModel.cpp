#include "Features/Ask/AskChatModel.h"

#include "API/APIError.h"
#include "API/AssistantApi.h"
#include "Auth/AuthManager.h"
#include "MivraAskText/AskLabels.h"
#include "MivraModelText/ModelText.h"
#include "Models/RowList.h"
#include "Models/WorkedApart.h"
#include "Models/WorkedApartRun.h"
#include "UI/AskViews/AskViewTypes.h"

#include <QCoro/QCoroFuture>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Every text the service sends a chat is cut as it is laid out, and each of its characters kept
// short: one letter under thousands of marks would hold the window for seconds.
QString lineCut(const QString &text, qsizetype characters)
{
    return ModelText::shortCharacters(AskText::lineCut(text, characters));
}

QString textCut(const QString &text, qsizetype characters)
{
    return ModelText::shortCharacters(AskText::textCut(text, characters));
}

const QString kCouldNotAnswer = u"The assistant could not answer. Please try again."_s;
const QString kTooLong = u"This answer went on too long and was stopped."_s;

// What the cards of one answer may lay out in all, each text counted as it is cut.
class CardBudget {
public:
    // Whether `texts` still fit; if so they are counted.
    bool take(std::initializer_list<const QString *> texts)
    {
        qsizetype characters = m_characters;
        qsizetype units = m_units;
        for (const QString *text : texts) {
            units += text->size();
            characters += ModelText::characterCount(*text);
        }
        if (units > AskChatModel::kCardUnits || characters > AskChatModel::kCardCharacters)
            return false;
        m_characters = characters;
        m_units = units;
        return true;
    }

private:
    qsizetype m_characters = 0;
    qsizetype m_units = 0;
};

// What a finished answer brings beside its text, bounded before it is laid out: at most 50
// sources, the first 3 follow-ups, 20 cards of 50 items or speakers each, every text cut, and all
// the cards' texts within one budget (the items and speakers past it are left out). An item listed
// again and a follow-up asked twice show once; a follow-up that is not one short line with words
// is left out, as a click sends it whole.
void bound(QList<AssistantAskSource> &sources, QStringList &followUps,
           QList<AssistantAskCard> &cards)
{
    sources = sources.mid(0, 50);
    for (AssistantAskSource &source : sources)
        source.label = lineCut(source.label, 200);
    QStringList asked;
    for (const QString &followUp : followUps.mid(0, 3)) {
        const QString whole = AskText::lineCut(followUp, 400);
        if (whole.isEmpty() || whole != followUp.trimmed())
            continue;
        const QString line = ModelText::shortCharacters(whole);
        if (!asked.contains(line))
            asked << line;
    }
    followUps = asked;
    cards = cards.mid(0, 20);
    CardBudget budget;
    QSet<QString> listedBefore;
    bool spent = false;
    QList<AssistantAskCard> kept;
    for (AssistantAskCard &card : cards) {
        if (card.title)
            card.title = lineCut(*card.title, 400);
        const QString title = card.title.value_or(QString());
        if (spent || !budget.take({&title}))
            break;
        bool onlyRepeats = false;
        if (card.items) {
            // An item shows once in the whole answer, where it was first listed.
            const qsizetype listed = card.items->size();
            card.items->removeIf([&listedBefore](const AssistantAskCard::ActionItem &item) {
                return listedBefore.contains(item.actionItemId);
            });
            dropRepeatedKeys(*card.items, [](const AssistantAskCard::ActionItem &item) {
                return item.actionItemId;
            });
            onlyRepeats = listed > 0 && card.items->isEmpty();
            *card.items = card.items->mid(0, 50);
            for (qsizetype i = 0; i < card.items->size(); ++i) {
                AssistantAskCard::ActionItem &item = (*card.items)[i];
                item.text = textCut(item.text, 2000);
                // A status is compared as it stands; one too long to be any is cut as well.
                if (item.status.size() > 4 * AskCardItem::kStatusCharacters)
                    item.status = lineCut(item.status, AskCardItem::kStatusCharacters);
                else
                    item.status = ModelText::shortCharacters(item.status);
                if (item.assignee)
                    item.assignee = lineCut(*item.assignee, 200);
                if (item.meetingTitle)
                    item.meetingTitle = lineCut(*item.meetingTitle, 400);
                const QString assignee = item.assignee.value_or(QString());
                const QString meeting = item.meetingTitle.value_or(QString());
                if (!budget.take({&item.text, &item.status, &assignee, &meeting})) {
                    card.items->resize(i);
                    spent = true;
                    break;
                }
            }
            for (const AssistantAskCard::ActionItem &item : std::as_const(*card.items))
                listedBefore.insert(item.actionItemId);
        }
        if (card.speakers) {
            *card.speakers = card.speakers->mid(0, 50);
            for (qsizetype i = 0; i < card.speakers->size(); ++i) {
                AssistantAskCard::Speaker &speaker = (*card.speakers)[i];
                speaker.name = lineCut(speaker.name, 200);
                if (spent || !budget.take({&speaker.name})) {
                    card.speakers->resize(i);
                    spent = true;
                    break;
                }
            }
        }
        const bool empty =
            (!card.items || card.items->isEmpty()) && (!card.speakers || card.speakers->isEmpty());
        if ((!spent || !empty) && !(onlyRepeats && empty))
            kept.push_back(std::move(card));
    }
    cards = kept;
}

// A chat as it is listed and titled: its title and its meeting's title on one line.
AssistantChatSummary bounded(AssistantChatSummary chat)
{
    if (chat.title)
        chat.title = lineCut(*chat.title, 200);
    if (chat.scope)
        chat.scope->title = lineCut(chat.scope->title, 200);
    return chat;
}

// A stored question as a turn shows it: its text cut, at most the mentions a question may send,
// each named on one line.
void boundQuestion(QString &question, QList<AssistantAskMention> &mentions)
{
    question = textCut(question, 2000);
    mentions = mentions.mid(0, 10);
    for (AssistantAskMention &mention : mentions)
        for (std::optional<QString> *text : {&mention.label, &mention.name, &mention.email})
            if (*text)
                **text = lineCut(**text, 200);
}

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        // A stream past what an answer may carry in all was stopped there.
        if (error.code == QLatin1String("response_too_large"))
            return kTooLong;
        // The plain answer came without one: it says which request.
        if (error.code == QLatin1String("empty_data"))
            return lineCut(error.message, 400);
        // The message's first line with words. An answer of the wrong shape reads as any other
        // that did not come (describeFailure logs the decoder's detail), and so does a message
        // without words.
        const QString line = lineCut(describeFailure(failure).message, 400);
        // A cut that kept no words (a first character too long to show, a run of invisible ones)
        // leaves no words either, "…" or not.
        if (!error.isUnreadableAnswer() &&
            ModelText::hasWords(line.chopped(line.endsWith(u'\u2026') ? 1 : 0)))
            return line;
    } catch (...) {
    }
    return kCouldNotAnswer;
}

AskScope scopeOf(const AssistantChatScope &scope)
{
    return AskScope{scope.uriId,
                    lineCut(scope.title, 200),
                    scope.callAt ? std::optional(scope.callAt->date()) : std::nullopt,
                    {}};
}

// The earlier chats the list keeps, once each and cut to their lines; the rest is let go of
// here, on whichever thread this runs.
QList<AssistantChatSummary> keptChats(QList<AssistantChatSummary> chats)
{
    dropRepeatedKeys(chats, [](const AssistantChatSummary &chat) { return chat.id; });
    if (chats.size() > AskSessionsModel::kChats)
        chats.resize(AskSessionsModel::kChats);
    for (AssistantChatSummary &chat : chats)
        chat = bounded(chat);
    return chats;
}

} // namespace

AskChatModel::AskChatModel(APIClient *api, AuthManager *auth, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_turns(new AskTurnsModel(this)),
      m_sessions(new AskSessionsModel(this))
{
    connect(m_turns, &QAbstractItemModel::modelReset, this, &AskChatModel::turnsChanged);
    connect(m_turns, &QAbstractItemModel::rowsInserted, this, &AskChatModel::turnsChanged);
    connect(m_turns, &QAbstractItemModel::dataChanged, this, &AskChatModel::turnsChanged);
    // Turns that come or go start a new count; a change in place of the last one says so.
    connect(m_turns, &QAbstractItemModel::modelReset, this, &AskChatModel::followLastAnswer);
    connect(m_turns, &QAbstractItemModel::rowsInserted, this, &AskChatModel::followLastAnswer);
    connect(m_turns, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &bottomRight) {
                const qsizetype before = m_lastAnswerLength;
                followLastAnswer();
                if (bottomRight.row() == m_turns->rowCount() - 1 && m_lastAnswerLength != before)
                    Q_EMIT lastAnswerLengthChanged();
            });
    m_answerFrame.setSingleShot(true);
    m_answerFrame.setInterval(kAnswerFrameMs);
    connect(&m_answerFrame, &QTimer::timeout, this, [this] {
        // Events came during the frame: they go in now, and the next wait a frame again.
        if (m_streamed) {
            applyStreamed();
            m_answerFrame.start();
        }
    });
    m_pastCap.setSingleShot(true);
    m_pastCap.setInterval(kPastCapMs);
    connect(&m_pastCap, &QTimer::timeout, this, &AskChatModel::stopTooLong);
    m_answerLimit.setSingleShot(true);
    m_answerLimit.setInterval(kAnswerLimitMs);
    connect(&m_answerLimit, &QTimer::timeout, this, &AskChatModel::stopTooLong);
}

void AskChatModel::endPending(const QString &why, bool onlyWithoutText)
{
    // The text that had come stays, the part waiting for its frame included.
    applyStreamed();
    dropAnswer();
    m_turns->updateAll([&why, onlyWithoutText](AskTurn &t) {
        if (!t.pending)
            return;
        t.pending = false;
        t.status.clear();
        if (!onlyWithoutText || t.answer.isEmpty())
            t.error = why;
    });
}

void AskChatModel::stopTooLong()
{
    // The answer did not end: the turn says why it stopped.
    endPending(kTooLong, false);
}

void AskChatModel::followLastAnswer()
{
    const QList<AskTurn> &turns = m_turns->turns();
    // In characters as the reader sees them: a piece that only adds a mark to one is no change.
    m_lastAnswerLength = turns.isEmpty() ? 0 : ModelText::characterCount(turns.last().answer);
}

AskChatModel::Streamed &AskChatModel::streamed(const QString &turnId, quint64 generation)
{
    if (!m_streamed)
        m_streamed = Streamed{turnId, generation, std::nullopt, {}, 0, false};
    return *m_streamed;
}

void AskChatModel::streamedNow()
{
    if (!m_answerFrame.isActive()) {
        applyStreamed();
        m_answerFrame.start();
    }
}

void AskChatModel::applyStreamed()
{
    if (!m_streamed)
        return;
    const Streamed streamed = *std::exchange(m_streamed, std::nullopt);
    if (streamed.generation != m_askGeneration)
        return;
    // The text first: steps taken after it started show after it. A step runs only when no text
    // came after it.
    if (streamed.text)
        m_turns->updateAnswer(streamed.turnId, ModelText::shortCharacters(*streamed.text));
    m_turns->addSteps(streamed.turnId, streamed.steps, streamed.earlierSteps, !streamed.textLast);
}

AskChatModel::~AskChatModel() = default;

std::optional<QString> AskChatModel::teamId() const
{
    if (!m_auth || !m_api)
        return std::nullopt;
    return m_auth->activeTeamId();
}

void AskChatModel::setScope(const std::optional<QString> &meetingId, bool clockLinks)
{
    m_meetingId = meetingId;
    m_turns->setScope(meetingId.value_or(QString()), clockLinks);
}

bool AskChatModel::pending() const
{
    const QList<AskTurn> &turns = m_turns->turns();
    return std::any_of(turns.cbegin(), turns.cend(), [](const AskTurn &t) { return t.pending; });
}

QString AskChatModel::headerTitle() const
{
    if (m_activeChatId.isEmpty())
        return u"New chat"_s;
    for (const AssistantChatSummary &chat : m_sessions->chats())
        if (chat.id == m_activeChatId)
            return chat.title && !chat.title->isEmpty() ? *chat.title : u"New chat"_s;
    return u"New chat"_s;
}

void AskChatModel::send(const QString &question, const QList<AssistantAskMention> &mentions)
{
    const QString text = question.trimmed();
    if (text.isEmpty() || pending())
        return;
    const std::optional<QString> team = teamId();
    if (!team)
        return;
    AskTurn turn;
    turn.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    turn.question = text;
    turn.mentions = mentions;
    turn.pending = true;
    m_turns->append(turn);
    const std::optional<QString> chatId =
        m_activeChatId.isEmpty() ? std::nullopt : std::optional(m_activeChatId);
    dropAnswer();
    m_answerHolder = std::make_unique<QObject>();
    m_answerLimit.start();
    runAnswer(*team, m_meetingId, text, chatId, mentions, turn.id, m_askGeneration);
}

void AskChatModel::dropAnswer()
{
    ++m_askGeneration;
    m_answerHolder.reset();
    m_streamed.reset();
    m_answerFrame.stop();
    m_pastCap.stop();
    m_answerLimit.stop();
}

QCoro::Task<void> AskChatModel::runAnswer(QString teamId, std::optional<QString> meetingId,
                                          QString question, std::optional<QString> chatId,
                                          QList<AssistantAskMention> mentions, QString turnId,
                                          quint64 generation)
{
    QPointer<AskChatModel> self(this);
    // The events of this answer reach its turn only while the answer is still the chat's.
    auto current = [self, generation] { return self && self->m_askGeneration == generation; };
    // Each event only notes what it brought: a stream of thousands of events a second costs
    // their reading, and their turn changes once a frame.
    auto onTool = [self, current, turnId, generation](const QString &tool) {
        if (!current())
            return;
        Streamed &pending = self->streamed(turnId, generation);
        pending.steps.push_back(lineCut(tool, AskTurn::kStepCharacters));
        pending.textLast = false;
        AskTurn::keepLatestSteps(pending.steps, pending.earlierSteps);
        self->streamedNow();
    };
    auto onText = [self, current, turnId, generation](const QString &text) {
        if (!current())
            return;
        Streamed &pending = self->streamed(turnId, generation);
        pending.text = text;
        pending.textLast = true;
        self->streamedNow();
    };
    // Once the turn shows its answer cut short, more of the text would show nothing: it is not
    // read or laid out again, and the answer has a while to end.
    auto textWanted = [self, current, turnId] {
        if (!current())
            return false;
        if (!self->m_turns->answerShortened(turnId))
            return true;
        if (!self->m_pastCap.isActive())
            self->m_pastCap.start();
        return false;
    };
    try {
        QPointer<QObject> holder(m_answerHolder.get());
        const AssistantAskResponse response = co_await m_api->assistant().assistantAskStream(
            teamId, meetingId, question, chatId, mentions, onTool, onText, holder, textWanted);
        if (!current())
            co_return;
        // The whole answer stands in for any text still waiting for its frame; its steps stay.
        if (m_streamed)
            m_streamed->text.reset();
        applyStreamed();
        m_pastCap.stop();
        m_answerLimit.stop();
        const QString answer =
            ModelText::shortCharacters(response.answer.value_or(QString()).trimmed());
        m_turns->update(turnId, [&](AskTurn &t) {
            t.answer = answer.isEmpty() ? u"I could not find an answer."_s : answer;
            t.sources = response.sources.value_or(QList<AssistantAskSource>());
            t.followUps = response.followUps.value_or(QStringList());
            t.cards = response.cards.value_or(QList<AssistantAskCard>());
            bound(t.sources, t.followUps, t.cards);
            t.pending = false;
            t.status.clear();
        });
        if (response.chat) {
            m_activeChatId = response.chat->id;
            QList<AssistantChatSummary> chats = m_sessions->chats();
            chats.removeIf(
                [&](const AssistantChatSummary &c) { return c.id == response.chat->id; });
            chats.prepend(bounded(*response.chat));
            m_sessions->setChats(chats);
            m_sessions->setActive(m_activeChatId);
            Q_EMIT sessionsChanged();
        }
        Q_EMIT answered();
    } catch (...) {
        if (!current())
            co_return;
        // What had come before the failure stays.
        applyStreamed();
        m_pastCap.stop();
        m_answerLimit.stop();
        const QString message = failureText(std::current_exception());
        m_turns->update(turnId, [&](AskTurn &t) {
            t.pending = false;
            t.status.clear();
            t.error = message;
        });
    }
}

void AskChatModel::stop()
{
    endPending(u"Stopped before answering."_s, true);
}

void AskChatModel::startNewChat()
{
    dropAnswer();
    ++m_openGeneration;
    m_openingSession = false;
    m_turns->setTurns({});
    m_activeChatId.clear();
    m_sessions->setActive({});
    Q_EMIT sessionsChanged();
}

void AskChatModel::askAgain(int row)
{
    if (row >= 0 && row < m_turns->turns().size())
        send(m_turns->turns().at(row).question, {});
}

void AskChatModel::forgetWorkspace()
{
    startNewChat();
    m_sessions->setChats({});
    Q_EMIT sessionsChanged();
}

void AskChatModel::loadSessions()
{
    if (const std::optional<QString> team = teamId())
        runSessions(*team, ++m_sessionsGeneration);
}

QCoro::Task<void> AskChatModel::runSessions(QString teamId, quint64 generation)
{
    QPointer<AskChatModel> self(this);
    // The newest list asked for applies.
    const auto current = [self, teamId, generation] {
        return self && generation == self->m_sessionsGeneration && teamId == self->teamId();
    };
    try {
        QList<AssistantChatSummary> chats =
            co_await m_api->assistant().assistantChats(teamId, AskSessionsModel::kChats);
        if (!current()) {
            WorkedApart::letGo(std::move(chats));
            co_return;
        }
        // Only the chats the list keeps are cut to their lines; a long list on a worker thread.
        const bool apart = chats.size() >= WorkedApart::entries;
        chats = co_await WorkedApart::run(apart, keptChats, std::move(chats));
        if (!current())
            co_return;
        m_sessions->setChats(chats);
        m_sessionsError.clear();
    } catch (...) {
        if (!current())
            co_return;
        m_sessionsError = u"Could not load earlier chats."_s;
    }
    Q_EMIT sessionsChanged();
}

void AskChatModel::openSession(int row)
{
    const std::optional<QString> team = teamId();
    if (!team || row < 0 || row >= m_sessions->chats().size())
        return;
    const AssistantChatSummary chat = m_sessions->chats().at(row);
    dropAnswer();
    m_activeChatId = chat.id;
    m_sessions->setActive(chat.id);
    m_openingSession = true;
    m_turns->setTurns({});
    Q_EMIT scopeOpened(chat.scope ? std::optional(scopeOf(*chat.scope)) : std::nullopt);
    Q_EMIT sessionsChanged();
    Q_EMIT turnsChanged();
    runOpenSession(*team, chat, ++m_openGeneration);
}

QCoro::Task<void> AskChatModel::runOpenSession(QString teamId, AssistantChatSummary chat,
                                               quint64 generation)
{
    QPointer<AskChatModel> self(this);
    // A late answer for a chat that is no longer the open one is dropped.
    auto current = [self, generation] { return self && self->m_openGeneration == generation; };
    try {
        const AssistantChatDetail detail =
            co_await m_api->assistant().assistantChat(teamId, chat.id);
        if (!current())
            co_return;
        // Held as a streamed answer is: a turn listed again shows once, the latest turns only.
        QList<AssistantChatTurn> stored = detail.turns.value_or(QList<AssistantChatTurn>());
        dropRepeatedKeys(stored, [](const AssistantChatTurn &turn) { return turn.id; });
        stored = stored.mid(std::max<qsizetype>(0, stored.size() - kStoredTurns));
        QList<AskTurn> turns;
        for (const AssistantChatTurn &storedTurn : std::as_const(stored)) {
            AskTurn turn;
            turn.id = storedTurn.id;
            turn.question = storedTurn.question;
            turn.answer = ModelText::shortCharacters(storedTurn.answer);
            turn.sources = storedTurn.sources.value_or(QList<AssistantAskSource>());
            turn.mentions = storedTurn.mentions.value_or(QList<AssistantAskMention>());
            boundQuestion(turn.question, turn.mentions);
            bound(turn.sources, turn.followUps, turn.cards);
            turns.push_back(turn);
        }
        // The scope first, so the answers show with its meeting's moments.
        const std::optional<AskScope> scope =
            detail.scope ? std::optional(scopeOf(*detail.scope)) : std::nullopt;
        Q_EMIT scopeOpened(scope);
        m_turns->setTurns(turns);
    } catch (...) {
        if (!current())
            co_return;
        AskTurn failed;
        failed.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        failed.question = chat.title.value_or(QString());
        failed.error = u"Could not open this chat. Please try again."_s;
        m_turns->setTurns({failed});
    }
    m_openingSession = false;
    Q_EMIT turnsChanged();
}

void AskChatModel::deleteSession(int row)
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

QCoro::Task<void> AskChatModel::runDeleteSession(QString teamId, QString chatId,
                                                 QList<AssistantChatSummary> before)
{
    QPointer<AskChatModel> self(this);
    try {
        co_await m_api->assistant().deleteAssistantChat(teamId, chatId);
    } catch (...) {
        if (!self || teamId != self->teamId())
            co_return;
        // The whole list as it was: the chat returns at its place.
        m_sessions->setChats(before);
        Q_EMIT sessionsChanged();
    }
}
