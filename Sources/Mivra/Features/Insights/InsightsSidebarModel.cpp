/*
 * Turns a meeting's speakers, summary and tracker hits into the three row lists of the sidebar,
 * and keeps which sections are open and which speaker is expanded. The detail's signals drive the
 * rebuilds: questions and topics are rebuilt at once, while speaker cards are made by a coroutine
 * that may finish later and are kept in m_cards. The speaker rows are then derived from those
 * cards and the expanded code, so expanding a speaker needs no new cards. Section states live in
 * the user defaults, and their change signal is what tells the views.
 */
#include "InsightsSidebarModel.h"

#include "InsightsRules.h"
#include "Models/WorkedApart.h"
#include "Models/WorkedApartRun.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

// These names are the stored settings themselves: under a changed name the old choice is not found
// and the section reads as open.
const QString speakersKey = u"meetingInsightsSpeakersOpen"_s;
const QString questionsKey = u"meetingInsightsQuestionsOpen"_s;
const QString topicsKey = u"meetingInsightsTopicsOpen"_s;

QString keyOf(const QString &section)
{
    if (section == u"speakers"_s)
        return speakersKey;
    if (section == u"questions"_s)
        return questionsKey;
    if (section == u"topics"_s)
        return topicsKey;
    // An unknown section gives an empty key, which store and toggleSection ignore.
    return {};
}

// The record a speaker card reads; absent values are left out.
QVariantMap cardRecord(const SpeakerStat &s)
{
    QVariantMap card{{u"code"_s, s.code}};
    // Takes optionals of different types; leaving a name out lets the card tell "no figure" from a
    // figure of 0.
    auto put = [&card](const QString &name, const auto &value) {
        if (value)
            card.insert(name, *value);
    };
    put(u"name"_s, s.name);
    put(u"color"_s, s.color);
    put(u"pictureUrl"_s, s.pictureUrl);
    put(u"wpm"_s, s.wpm);
    put(u"talkTimePercent"_s, s.talkTimePercent);
    put(u"totalWords"_s, s.totalWords);
    put(u"totalDuration"_s, s.totalDuration);
    return card;
}

} // namespace

InsightsSidebarModel::InsightsSidebarModel(QObject *parent)
    : QObject(parent), m_speakers(new RowList<SpeakerCardRow>(this)),
      m_questions(new RowList<QuestionRow>(this)), m_topics(new RowList<TopicRow>(this))
{
    // Many speakers' and a long summary's cards are made as the sidebar scrolls toward them.
    m_speakers->setStretch(20);
    m_questions->setStretch(20);
    m_topics->setStretch(20);
    // Connects to the standard defaults, so section changes are followed even if no other store is
    // ever set.
    setDefaults(nullptr);
}

void InsightsSidebarModel::setDetail(MeetingDetailModel *detail)
{
    if (detail == m_detail)
        return;
    // The former detail must stop driving this model before the new one is connected, or its
    // changes would still trigger rebuilds here.
    for (const QMetaObject::Connection &c : std::as_const(m_detailConnections))
        disconnect(c);
    m_detailConnections.clear();
    m_detail = detail;
    // Another meeting's page: its first speaker is expanded once again.
    m_initializedFirstSpeaker = false;
    // Cleared directly, because setExpandedSpeaker would rebuild rows from the former meeting's
    // cards, which are emptied only further down.
    if (!m_expandedSpeaker.isEmpty()) {
        m_expandedSpeaker.clear();
        emit expandedSpeakerChanged();
    }
    if (detail) {
        m_detailConnections = {
            connect(detail, &MeetingDetailModel::speakersChanged, this,
                    [this] {
                        expandFirstSpeakerIfNeeded();
                        makeCards();
                    }),
            connect(detail, &MeetingDetailModel::summaryChanged, this,
                    [this] {
                        rebuildQuestions();
                        rebuildTopics();
                    }),
            connect(detail, &MeetingDetailModel::topicHitsChanged, this,
                    &InsightsSidebarModel::rebuildTopics),
        };
    }
    // Another meeting's cards never show under this one's while its own are made.
    WorkedApart::empty(m_cards);
    // Publishes the emptied cards at once; the new ones arrive through makeCards, possibly after
    // detailChanged.
    rebuildSpeakers();
    expandFirstSpeakerIfNeeded();
    makeCards();
    rebuildQuestions();
    rebuildTopics();
    emit detailChanged();
}

void InsightsSidebarModel::setDurationHint(double seconds)
{
    if (seconds == m_durationHint)
        return;
    // Questions and topics read their times against the hint and need rebuilding; speaker cards do
    // not use it.
    m_durationHint = seconds;
    rebuildQuestions();
    rebuildTopics();
    emit durationHintChanged();
}

void InsightsSidebarModel::setDefaults(UserDefaults *defaults)
{
    // One store is followed at a time. The parameter hides the method of the same name, hence
    // this->defaults() in the connection.
    disconnect(m_defaultsConnection);
    m_defaults = defaults;
    // Another meeting page opening or closing a section changes it here too.
    m_defaultsConnection =
        connect(&this->defaults(), &UserDefaults::changed, this, [this](const QString &key) {
            if (key == speakersKey || key == questionsKey || key == topicsKey)
                emit sectionsChanged();
        });
    // The new store may hold other values, so the sections are read again without waiting for a
    // change.
    emit sectionsChanged();
}

UserDefaults &InsightsSidebarModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

bool InsightsSidebarModel::stored(const QString &key) const
{
    // A section that was never stored counts as open.
    return defaults().boolean(key).value_or(true);
}

void InsightsSidebarModel::store(const QString &key, bool open)
{
    // Equal values are not written, so opening a never-stored section stores nothing. No signal is
    // emitted here: sectionsChanged follows from the store's own change signal.
    if (key.isEmpty() || stored(key) == open)
        return;
    defaults().setValue(key, open);
}

bool InsightsSidebarModel::speakersOpen() const
{
    return stored(speakersKey);
}
void InsightsSidebarModel::setSpeakersOpen(bool open)
{
    store(speakersKey, open);
}
bool InsightsSidebarModel::questionsOpen() const
{
    return stored(questionsKey);
}
void InsightsSidebarModel::setQuestionsOpen(bool open)
{
    store(questionsKey, open);
}
bool InsightsSidebarModel::topicsOpen() const
{
    return stored(topicsKey);
}
void InsightsSidebarModel::setTopicsOpen(bool open)
{
    store(topicsKey, open);
}

void InsightsSidebarModel::toggleSection(const QString &section)
{
    const QString key = keyOf(section);
    if (!key.isEmpty())
        store(key, !stored(key));
}

void InsightsSidebarModel::openSection(const QString &section)
{
    store(keyOf(section), true);
}

void InsightsSidebarModel::toggleSpeaker(const QString &code)
{
    // One code is held, so expanding a speaker collapses the previous one, and toggling the
    // expanded one leaves none.
    setExpandedSpeaker(m_expandedSpeaker == code ? QString() : code);
}

void InsightsSidebarModel::seek(const QString &timeText)
{
    // Takes the raw text of a row, not its label, and reads it with the same hint as the row did;
    // a text that does not read seeks nowhere.
    const InsightsRules::TimeLink link = InsightsRules::timeLink(timeText, hint());
    if (link.seconds)
        emit seekRequested(*link.seconds);
}

std::optional<double> InsightsSidebarModel::hint() const
{
    // Zero or less means the length is not known.
    if (m_durationHint > 0)
        return m_durationHint;
    return std::nullopt;
}

void InsightsSidebarModel::expandFirstSpeakerIfNeeded()
{
    // An empty list leaves the flag unset, so the expansion waits for the first speakers. Once
    // set, later speaker changes do not reopen a card the user has collapsed.
    if (m_initializedFirstSpeaker || !m_detail || m_detail->speakers().isEmpty())
        return;
    m_initializedFirstSpeaker = true;
    setExpandedSpeaker(m_detail->speakers().first().code);
}

void InsightsSidebarModel::setExpandedSpeaker(const QString &code)
{
    if (code == m_expandedSpeaker)
        return;
    m_expandedSpeaker = code;
    rebuildSpeakers();
    emit expandedSpeakerChanged();
}

QList<SpeakerCardRow> InsightsSidebarModel::cardsOf(const QList<SpeakerStat> &speakers)
{
    // Works from its argument alone, which lets makeCards run it apart from the model. Cards are
    // made collapsed; rebuildSpeakers marks the expanded one.
    QList<SpeakerCardRow> cards;
    for (const SpeakerStat &s : speakers)
        if (InsightsRules::showsSpeaker(s))
            cards.append({s.code, cardRecord(s), false});
    return cards;
}

QCoro::Task<void> InsightsSidebarModel::makeCards()
{
    // Numbers this run so that a later call outdates it: if run 5 starts while run 4 is waiting,
    // run 4 finds the counter at 5 and drops its cards.
    const quint64 making = ++m_cardsMade;
    const QList<SpeakerStat> speakers = m_detail ? m_detail->speakers() : QList<SpeakerStat>();
    const bool apart = speakers.size() >= WorkedApart::entries;
    // The model can be destroyed during the wait, so after it this pointer is tested before any
    // member is read.
    QPointer<InsightsSidebarModel> self(this);
    QList<SpeakerCardRow> cards =
        co_await WorkedApart::run(apart, &InsightsSidebarModel::cardsOf, speakers);
    if (!self || making != self->m_cardsMade) {
        WorkedApart::letGo(std::move(cards));
        co_return;
    }
    QList<SpeakerCardRow> before = std::exchange(m_cards, std::move(cards));
    rebuildSpeakers();
    // Long lists, new or replaced, are handed over for release; short ones simply end with this
    // function.
    if (apart || before.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(before));
}

void InsightsSidebarModel::rebuildSpeakers()
{
    // A copy is marked, so m_cards stays collapsed and can serve the next expansion.
    QList<SpeakerCardRow> rows = m_cards;
    if (!m_expandedSpeaker.isEmpty())
        for (SpeakerCardRow &row : rows)
            if (row.code == m_expandedSpeaker)
                row.expanded = true;
    m_speakers->setRows(std::move(rows));
}

void InsightsSidebarModel::rebuildQuestions()
{
    QList<QuestionRow> rows;
    // Without a detail, a summary or its questions, the rows stay empty and setRows clears the
    // list.
    const std::optional<LiveSummaryContent> summary = m_detail ? m_detail->summary() : std::nullopt;
    if (summary && summary->questions) {
        // The position is the row's key, counted from 0 in the summary's order.
        int at = 0;
        for (const LiveSummaryQuestion &q : *summary->questions) {
            const std::optional<QString> start =
                q.timestamp ? q.timestamp->start : std::optional<QString>();
            const InsightsRules::TimeLink link = InsightsRules::timeLink(start, hint());
            rows.append({at++, q.question.value_or(QString()),
                         InsightsRules::personLine(u"Asked by "_s, q.askedBy),
                         InsightsRules::personLine(u"Answered by "_s, q.answeredBy), link.shown,
                         link.label, start.value_or(QString())});
        }
    }
    m_questions->setRows(std::move(rows));
}

void InsightsSidebarModel::rebuildTopics()
{
    QList<TopicRow> rows;
    const std::optional<LiveSummaryContent> summary = m_detail ? m_detail->summary() : std::nullopt;
    if (summary && summary->topics) {
        // A summary is present only when there is a detail, so m_detail can be used here without
        // another check.
        const QHash<QString, int> tracked =
            InsightsRules::trackedTopicCounts(m_detail->topicHits());
        int at = 0;
        for (const LiveSummaryTopic &t : *summary->topics) {
            const QString title = t.topic.value_or(QString());
            const std::optional<QString> start =
                t.timeRange ? t.timeRange->start : std::optional<QString>();
            const std::optional<QString> end =
                t.timeRange ? t.timeRange->end : std::optional<QString>();
            // The range shows only when it has a start; its end is plain text.
            const InsightsRules::TimeLink link =
                start ? InsightsRules::timeLink(start, hint()) : InsightsRules::TimeLink{};
            // A title no tracker shares gets 0 hits; " Pricing" finds those of a tracker named
            // "pricing", as both sides go through topicKey.
            rows.append({at++, title, t.description.value_or(QString()),
                         tracked.value(InsightsRules::topicKey(title)), link.shown, link.label,
                         start.value_or(QString()), start && end,
                         start && end ? InsightsRules::rangeEnd(*end, hint()) : QString()});
        }
    }
    m_topics->setRows(std::move(rows));
}
