#include "OverlayAskModel.h"

#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "Live/AssistantStatusNotes.h"
#include "Live/MeetingAssistantModel.h"
#include "MivraAskText/AskAnswerDocument.h"
#include "Preferences/Config.h"
#include "UI/AskViews/AskViewTypes.h"
#include "UI/Kit/Logic/Links.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

OverlayAskModel::OverlayAskModel(QObject *parent)
    : KeyedListModel(parent), m_chips(new OverlayChoiceList(this))
{
}

void OverlayAskModel::setAssistant(MeetingAssistantModel *assistant)
{
    if (assistant == m_assistant)
        return;
    if (m_assistant)
        for (QObject *source : std::initializer_list<QObject *>{m_assistant, m_assistant->ask()})
            disconnect(source, nullptr, this, nullptr);
    m_assistant = assistant;
    m_wasOpen = false;
    if (assistant) {
        connect(assistant->ask(), &AssistantAskModel::changed, this, &OverlayAskModel::refresh);
        connect(assistant->ask(), &AssistantAskModel::peopleChanged, this,
                &OverlayAskModel::askChanged);
        connect(assistant->ask(), &AssistantAskModel::chipsChanged, this,
                &OverlayAskModel::refreshChips);
        connect(assistant->ask(), &AssistantAskModel::actionItemStatusChanged, this,
                &OverlayAskModel::showItemStatus);
        // Known to the service, the meeting's own sources and items read as this meeting's.
        connect(assistant->notes(), &AssistantStatusNotes::meetingChanged, this, [this] {
            if (!m_ids.isEmpty())
                emit dataChanged(index(0), index(int(m_ids.size()) - 1), {SourcesRole, CardsRole});
        });
        connect(assistant, &QObject::destroyed, this, &OverlayAskModel::refresh,
                Qt::QueuedConnection);
    }
    refreshChips();
    refresh();
}

void OverlayAskModel::refreshChips()
{
    QList<OverlayChoiceList::Choice> chips;
    if (m_assistant)
        for (const AssistantContextChip &chip : m_assistant->ask()->chips())
            chips.append({chip.question, chip.label});
    m_chips->setChoices(chips);
}

OverlayAskModel::Phase OverlayAskModel::phase() const
{
    if (!m_assistant)
        return Phase::Closed;
    using AskPhase = AssistantAskModel::Phase;
    switch (m_assistant->ask()->phase()) {
    case AskPhase::Closed:
        return Phase::Closed;
    case AskPhase::Idle:
        return Phase::Idle;
    case AskPhase::Listening:
        return Phase::Listening;
    case AskPhase::Thinking:
        return Phase::Thinking;
    case AskPhase::Failed:
        return Phase::Failed;
    }
    return Phase::Closed;
}

QString OverlayAskModel::question() const
{
    return m_assistant ? m_assistant->ask()->question() : QString();
}

QString OverlayAskModel::errorText() const
{
    return m_assistant ? m_assistant->ask()->error() : QString();
}

void OverlayAskModel::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    emit draftChanged();
}

bool OverlayAskModel::canSend() const
{
    return OverlayTabRules::canSend(m_draft);
}

QStringList OverlayAskModel::people() const
{
    return m_assistant ? OverlayTabRules::people(m_assistant->call().attendees,
                                                 m_assistant->call().observedNames.values())
                       : QStringList();
}

void OverlayAskModel::close()
{
    if (m_assistant)
        m_assistant->ask()->dismiss();
    // The sidebar goes, and its draft with it.
    setDraft(QString());
}

void OverlayAskModel::clearHistory()
{
    if (m_assistant)
        m_assistant->ask()->clearHistory();
}

void OverlayAskModel::insertPerson(const QString &name)
{
    setDraft(OverlayTabRules::appendPersonTag(m_draft, name));
}

void OverlayAskModel::send()
{
    const QString question = m_draft.trimmed();
    if (question.isEmpty() || !m_assistant)
        return;
    setDraft(QString());
    m_assistant->ask()->submitTypedQuestion(question);
}

void OverlayAskModel::ask(const QString &question)
{
    if (m_assistant)
        m_assistant->ask()->submitTypedQuestion(question);
}

void OverlayAskModel::refresh()
{
    QList<QUuid> ids;
    if (m_assistant)
        for (const AssistantAskModel::Exchange &exchange : m_assistant->ask()->history())
            ids.append(exchange.id);
    const bool newRows = ids.size() != m_ids.size();
    const bool newPhase = phase() != m_phase;
    m_phase = phase();
    // Each heard word changes the ask: the exchanges shown stay as they are (a selection in an
    // answer with them). New ones join at the end, where the follow-ups move.
    const qsizetype shown = m_ids.size();
    replaceKeyed(m_ids, ids, [](const QUuid &id) { return id; });
    if (m_ids.size() > shown && shown > 0)
        emit dataChanged(index(int(shown) - 1), index(int(shown) - 1), {FollowUpsRole, IsLastRole});
    if (!open() && !m_draft.isEmpty())
        setDraft(QString());
    // The copied tick is the sidebar's own too; a change of an action item still on its way
    // stays busy, so that a second one cannot overlap it.
    if (!open() && !m_copied.isEmpty()) {
        m_copied.clear();
        emit copiedChanged();
    }
    // The sidebar opens: the meeting's suggestions are fetched afresh.
    const bool opening = open() && !m_wasOpen;
    m_wasOpen = open();
    emit askChanged();
    if (newPhase)
        emit phaseChanged();
    if (newRows || newPhase)
        emit followRequested(newRows);
    if (opening)
        m_assistant->ask()->refreshChips();
}

void OverlayAskModel::showItemStatus(const QString &actionItemId)
{
    if (!m_assistant)
        return;
    const QList<AssistantAskModel::Exchange> &history = m_assistant->ask()->history();
    for (int row = 0; row < int(std::min(history.size(), m_ids.size())); ++row)
        for (const AssistantAskCard &card : history.at(row).cards)
            if (card.items && std::any_of(card.items->cbegin(), card.items->cend(),
                                          [&](const AssistantAskCard::ActionItem &item) {
                                              return item.actionItemId == actionItemId;
                                          })) {
                emit dataChanged(index(row), index(row), {CardsRole});
                break;
            }
}

int OverlayAskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant OverlayAskModel::data(const QModelIndex &index, int role) const
{
    if (!m_assistant ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.row() >= m_assistant->ask()->history().size())
        return {};
    const AssistantAskModel::Exchange &exchange = m_assistant->ask()->history().at(index.row());
    const bool last = index.row() == m_ids.size() - 1;
    switch (role) {
    case QuestionRole:
        return exchange.question;
    case AnswerRole:
        // As the service wrote it; a huge one is cut at its last whole line, as the dock cuts it.
        return AskText::capped(exchange.answer);
    case FollowUpsRole:
        // Only the latest exchange offers its follow-ups.
        return last ? exchange.followUps : QStringList();
    case IsLastRole:
        return last;
    case ExchangeIdRole:
        return exchange.id.toString(QUuid::WithoutBraces);
    case SourcesRole: {
        QVariantList sources;
        for (const AssistantAskSource &source : exchange.sources) {
            const OverlayTabRules::AskSourceChip chip = OverlayTabRules::askSourceChip(
                source, m_assistant->notes()->statusReviewUriId(), Config::dashboardURL());
            sources.append(QVariant::fromValue(
                OverlayAskSource{int(chip.kind), chip.time, chip.label, chip.tip}));
        }
        return sources;
    }
    case MentionsRole:
        return mentionChips(exchange.mentions);
    case CardsRole: {
        QVariantList cards;
        for (const AskCard &card : AskCard::of(
                 exchange.cards, m_assistant->notes()->statusReviewUriId().value_or(QString()),
                 AskCard::Look::Overlay))
            cards.append(QVariant::fromValue(card));
        return cards;
    }
    default:
        return {};
    }
}

QVariantList OverlayAskModel::mentionChips(const QList<AssistantAskMention> &mentions)
{
    QVariantList chips;
    for (const AssistantAskMention &mention : mentions) {
        const bool meeting = mention.kind == u"meeting"_s;
        chips.append(QVariant::fromValue(OverlayAskMention{
            meeting, meeting ? u"calendar-days"_s : u"user"_s, AskViews::mentionTitle(mention)}));
    }
    return chips;
}

QHash<int, QByteArray> OverlayAskModel::roleNames() const
{
    return {{QuestionRole, "question"},     {AnswerRole, "answer"},
            {FollowUpsRole, "followUps"},   {IsLastRole, "isLast"},
            {ExchangeIdRole, "exchangeId"}, {SourcesRole, "sources"},
            {MentionsRole, "mentions"},     {CardsRole, "cards"}};
}

void OverlayAskModel::copyAnswer(int row)
{
    if (!m_assistant || row < 0 || row >= m_assistant->ask()->history().size())
        return;
    const AssistantAskModel::Exchange &exchange = m_assistant->ask()->history().at(row);
    // The answer alone and whole: only showing a huge one costs, copying it does not.
    QGuiApplication::clipboard()->setText(exchange.answer);
    const QString id = exchange.id.toString(QUuid::WithoutBraces);
    m_copied = id;
    emit copiedChanged();
    // A later copy moves the mark at once; this timer then leaves the newer one alone.
    QTimer::singleShot(m_copiedTickMs, this, [this, id] {
        if (m_copied != id)
            return;
        m_copied.clear();
        emit copiedChanged();
    });
}

void OverlayAskModel::openSource(int row, int source)
{
    if (!m_assistant || row < 0 || row >= m_assistant->ask()->history().size())
        return;
    const QList<AssistantAskSource> &sources = m_assistant->ask()->history().at(row).sources;
    if (source < 0 || source >= sources.size())
        return;
    const OverlayTabRules::AskSourceChip chip = OverlayTabRules::askSourceChip(
        sources.at(source), m_assistant->notes()->statusReviewUriId(), Config::dashboardURL());
    switch (chip.kind) {
    case OverlayTabRules::AskSourceChip::Kind::ThisMeeting:
        emit navigateRequested(chip.seconds);
        break;
    case OverlayTabRules::AskSourceChip::Kind::OtherMeeting:
    case OverlayTabRules::AskSourceChip::Kind::Link:
        Kit::openExternalUrl(chip.url);
        break;
    case OverlayTabRules::AskSourceChip::Kind::Plain:
        break;
    }
}

void OverlayAskModel::toggleActionItem(const QString &actionItemId)
{
    if (!m_assistant || !m_busyItem.isEmpty())
        return;
    std::optional<QString> status;
    for (const AssistantAskModel::Exchange &exchange : m_assistant->ask()->history())
        for (const AssistantAskCard &card : exchange.cards) {
            if (card.kind != u"action_items"_s || !card.items)
                continue;
            for (const AssistantAskCard::ActionItem &item : *card.items)
                if (item.actionItemId == actionItemId && !status)
                    status = item.status;
        }
    if (!status)
        return;
    // The service's word for a finished item; any status but "open" reopens.
    changeItemStatus(actionItemId, *status == u"open"_s ? u"completed"_s : u"open"_s);
}

QCoro::Task<> OverlayAskModel::changeItemStatus(QString actionItemId, QString status)
{
    QPointer<OverlayAskModel> self(this);
    QPointer<MeetingAssistantModel> assistant = m_assistant;
    m_busyItem = actionItemId;
    m_failedItem.clear();
    emit itemStatusChanged();
    const bool changed = co_await assistant->ask()->setActionItemStatus(actionItemId, status);
    if (!self)
        co_return;
    m_busyItem.clear();
    if (!changed)
        m_failedItem = actionItemId;
    emit itemStatusChanged();
}
