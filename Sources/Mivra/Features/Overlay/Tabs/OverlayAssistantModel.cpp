#include "OverlayAssistantModel.h"

#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "Live/MeetingAssistantModel.h"
#include "MivraAssistant/AssistantSuggestionPresentation.h"

using namespace Qt::StringLiterals;
using Kind = AssistantSuggestionKind;

OverlayAssistantModel::OverlayAssistantModel(QObject *parent)
    : KeyedListModel(parent), m_now([] { return QDateTime::currentDateTime(); }),
      m_header(new OverlayAssistantHeader(this)), m_briefing(new OverlayBriefingModel(this)),
      m_promises(new RowList<OverlayPromiseRow>(this))
{
}

void OverlayAssistantModel::setAssistant(MeetingAssistantModel *assistant)
{
    if (assistant == m_assistant)
        return;
    if (m_assistant)
        disconnect(m_assistant, nullptr, this, nullptr);
    m_assistant = assistant;
    m_header->setAssistant(assistant);
    m_briefing->setAssistant(assistant);
    if (assistant) {
        connect(assistant->feed(), &AssistantFeedModel::changed, this,
                &OverlayAssistantModel::refresh);
        connect(assistant->tuning(), &AssistantTuning::changed, this,
                &OverlayAssistantModel::refresh);
        connect(assistant->checks(), &AssistantChecks::changed, this,
                &OverlayAssistantModel::refresh);
        connect(assistant, &QObject::destroyed, this, &OverlayAssistantModel::refresh,
                Qt::QueuedConnection);
    }
    refresh();
}

QString OverlayAssistantModel::kindLabel(Kind kind)
{
    switch (kind) {
    case Kind::Response:
        return u"Say this"_s;
    case Kind::Question:
        return u"Ask this"_s;
    case Kind::MissedTopic:
        return u"Missed topic"_s;
    case Kind::Reminder:
        return u"Reminder"_s;
    case Kind::Asked:
        return u"Asked of you"_s;
    case Kind::YourArea:
        return u"Your area"_s;
    case Kind::Answer:
        return u"Answer"_s;
    }
    return {};
}

QString OverlayAssistantModel::kindIcon(Kind kind)
{
    switch (kind) {
    case Kind::Response:
        return u"text-quote"_s;
    case Kind::Question:
        return u"message-square"_s;
    case Kind::MissedTopic:
        return u"circle-alert"_s;
    case Kind::Reminder:
        return u"bell"_s;
    case Kind::Asked:
        return u"user"_s;
    case Kind::YourArea:
        return u"star"_s;
    case Kind::Answer:
        return u"sparkles"_s;
    }
    return {};
}

QString OverlayAssistantModel::statusText() const
{
    std::optional<QDateTime> checked;
    if (m_assistant && m_assistant->checks()->lastCheckAt().isValid())
        checked = m_assistant->checks()->lastCheckAt();
    return OverlayTabRules::assistantStatus(checked, m_now());
}

QString OverlayAssistantModel::emptyText() const
{
    if (!m_assistant || m_assistant->feed()->suggestions().isEmpty())
        return u"Suggestions appear here as the conversation unfolds."_s;
    return m_cards.isEmpty() ? u"No suggestions yet."_s : QString();
}

bool OverlayAssistantModel::paused() const
{
    return m_assistant && m_assistant->checks()->paused();
}

QString OverlayAssistantModel::errorText() const
{
    return showsError() ? m_assistant->checks()->lastErrorText() : QString();
}

bool OverlayAssistantModel::showsError() const
{
    return m_assistant && m_assistant->checks()->failureCount() >= 1 &&
           !m_assistant->checks()->lastErrorText().isNull();
}

void OverlayAssistantModel::done(const QString &id)
{
    if (m_assistant)
        m_assistant->feed()->resolve(id);
}

void OverlayAssistantModel::dismiss(const QString &id)
{
    if (m_assistant)
        m_assistant->feed()->dismiss(id);
}

void OverlayAssistantModel::refresh()
{
    const QList<AssistantSuggestionItem> cards =
        m_assistant
            ? AssistantSuggestionPresentation::visible(m_assistant->feed()->suggestions(),
                                                       std::nullopt,
                                                       m_assistant->tuning()->disabledKinds())
            : QList<AssistantSuggestionItem>();
    QList<OverlayPromiseRow> promises;
    if (m_assistant)
        for (const AssistantCoverageLine &line : m_assistant->feed()->promiseLines())
            promises.append({line.line, line.covered});
    m_promises->setRows(promises);
    // Cards are keyed by id: a card keeps its row (and its hover and tooltip) while others come
    // and go.
    replaceKeyed(m_cards, cards, [](const AssistantSuggestionItem &card) { return card.id; });
    emit changed();
}

int OverlayAssistantModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant OverlayAssistantModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AssistantSuggestionItem &card = m_cards.at(index.row());
    const std::optional<AssistantSourceSegment> &source = card.source;
    const OverlayTabRules::SourceLine line =
        source ? OverlayTabRules::sourceLine(source->speaker, source->text, source->startSeconds)
               : OverlayTabRules::SourceLine{};
    switch (role) {
    case IdRole:
        return card.id.toString(QUuid::WithoutBraces);
    case KindLabelRole:
        return kindLabel(card.kind);
    case KindIconRole:
        return kindIcon(card.kind);
    case TextRole:
        return card.text;
    case HeadingRole:
        return OverlayTabRules::suggestionHeading(card.kind, card.relatedPrepLine);
    case ScopeTagRole:
        return OverlayTabRules::suggestionScopeTag(card.relatedPrepScope);
    case HasSourceRole:
        return source.has_value();
    case SourceHasTimeRole:
        return line.hasTime;
    case SourceClockRole:
        return line.clock;
    case SourceTextRole:
        return line.text;
    case SourceSecondsRole:
        return source && line.hasTime ? *source->startSeconds : 0.0;
    default:
        return {};
    }
}

QHash<int, QByteArray> OverlayAssistantModel::roleNames() const
{
    return {{IdRole, "cardId"},
            {KindLabelRole, "kindLabel"},
            {KindIconRole, "kindIcon"},
            {TextRole, "text"},
            {HeadingRole, "heading"},
            {ScopeTagRole, "scopeTag"},
            {HasSourceRole, "hasSource"},
            {SourceHasTimeRole, "sourceHasTime"},
            {SourceClockRole, "sourceClock"},
            {SourceTextRole, "sourceText"},
            {SourceSecondsRole, "sourceSeconds"}};
}
