/*
 * Holds the turns of a chat as rows, along with what is derived from each answer: its rendered
 * blocks and whether it cites a source. The three lists run in parallel by row, so whatever adds
 * or replaces turns must change them together. Later edits go through update or updateAll, which
 * change the turn, render its answer again and then announce the row. The scope and clock-link
 * settings feed every rendering, so changing either one renders all rows anew.
 */
#include "Features/Ask/AskTurnsModel.h"

#include "MivraAskText/AskLabels.h"
#include "UI/AskViews/AskViewTypes.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The done lines of the steps kept, after an ellipsis when earlier ones are no longer kept.
QString stepsLine(const QStringList &steps, qsizetype earlier)
{
    const QString line = AskText::doneLine(steps);
    if (earlier == 0)
        return line;
    // With no line to show, the ellipsis stands alone, so dropped steps still leave a trace.
    return line.isEmpty() ? u"\u2026"_s : u"\u2026 \u00B7 "_s + line;
}

} // namespace

AskTurnsModel::AskTurnsModel(QObject *parent) : QAbstractListModel(parent) {}

AskTurnsModel::~AskTurnsModel() = default;

int AskTurnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_turns.size());
}

QVariant AskTurnsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AskTurn &turn = m_turns.at(index.row());
    switch (role) {
    case TurnIdRole:
        return turn.id;
    case QuestionRole:
        return turn.question;
    case QuestionChipsRole:
        return QVariant::fromValue(AskSentQuestion{turn.question, turn.mentions});
    case BlocksRole:
        // The pointer is only lent: m_blocks owns the object, and setTurns destroys it, so it must
        // not be kept past a reset.
        return QVariant::fromValue(static_cast<QObject *>(m_blocks[index.row()].get()));
    case PendingRole:
        return turn.pending;
    case HasAnswerRole:
        return !turn.answer.isEmpty();
    case TimelineRole:
        return AskText::timelineLine(turn.steps, turn.status);
    case DoneStepsRole:
        // The newest step is left out, so a single step gives an empty text. After 25 steps, with
        // 20 kept and 5 only counted, this is the ellipsis and the 19 kept steps before the
        // newest.
        return turn.stepCount() >= 2
                   ? stepsLine(turn.steps.mid(0, turn.steps.size() - 1), turn.earlierSteps)
                   : QString();
    case TrailRole:
        return stepsLine(turn.steps, turn.earlierSteps);
    case StepCountRole:
        // The count is wider than int, so it is capped here instead of wrapping to a wrong number.
        return int(std::min<qsizetype>(turn.stepCount(), std::numeric_limits<int>::max()));
    case ErrorRole:
        return turn.error;
    case FailedRole:
        return !turn.error.isEmpty();
    case SourcesRole: {
        QList<AskSourceChip> chips;
        for (qsizetype i = 0; i < turn.sources.size(); ++i)
            chips << AskSourceChip::of(turn.sources[i], int(i), m_scopeId);
        return QVariant::fromValue(chips);
    }
    case ShowSourcesRole:
        // The separate source list is offered only when the answer has no citation marker of its
        // own.
        return !turn.sources.isEmpty() && !m_cited[index.row()];
    case CardsRole:
        return QVariant::fromValue(AskCard::of(turn.cards, m_scopeId));
    case FollowUpsRole:
        return turn.followUps;
    case ShortenedRole:
        return m_blocks[index.row()]->shortened();
    case IsLastRole:
        // This depends on the number of rows, which is why append also announces the row before
        // the new one.
        return index.row() == m_turns.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> AskTurnsModel::roleNames() const
{
    return {{TurnIdRole, "turnId"},
            {QuestionRole, "question"},
            {QuestionChipsRole, "questionChips"},
            {BlocksRole, "blocks"},
            {PendingRole, "pending"},
            {HasAnswerRole, "hasAnswer"},
            {TimelineRole, "timeline"},
            {DoneStepsRole, "doneSteps"},
            {TrailRole, "trail"},
            {StepCountRole, "stepCount"},
            {ErrorRole, "error"},
            {FailedRole, "failed"},
            {SourcesRole, "sources"},
            {ShowSourcesRole, "showSources"},
            {CardsRole, "cards"},
            {FollowUpsRole, "followUps"},
            {IsLastRole, "isLast"},
            {ShortenedRole, "shortened"}};
}

// Sources keep the turn's order, because a citation refers to its source by position. A missing
// address or meeting id becomes an empty string.
AskText::Context AskTurnsModel::contextFor(const AskTurn &turn) const
{
    AskText::Context context;
    for (const AssistantAskSource &s : turn.sources)
        context.sources.push_back(
            AskText::Source{s.label, s.url ? s.url->toString(QUrl::FullyEncoded) : QString(),
                            s.seconds, s.meetingId.value_or(QString())});
    context.scopeId = m_scopeId;
    context.clockLinks = m_clockLinks;
    return context;
}

// Needs the row to exist in all three lists already, and must run again whenever the answer, its
// sources or the scope settings change.
void AskTurnsModel::renderAnswer(int row)
{
    m_blocks[row]->setAnswer(m_turns[row].answer, contextFor(m_turns[row]));
    // Over the whole answer: a marker past what is shown still cites.
    m_cited[row] = AskText::hasCitationMarker(m_turns[row].answer);
}

void AskTurnsModel::setTurns(const QList<AskTurn> &turns)
{
    // All the lists are refilled inside the reset, so no view can ask for a row whose blocks do
    // not exist yet.
    beginResetModel();
    m_turns = turns;
    m_blocks.clear();
    m_cited = QList<bool>(m_turns.size(), false);
    for (int row = 0; row < m_turns.size(); ++row) {
        m_blocks.push_back(std::make_unique<AskAnswerBlocks>());
        renderAnswer(row);
    }
    endResetModel();
}

void AskTurnsModel::append(const AskTurn &turn)
{
    const int row = int(m_turns.size());
    beginInsertRows({}, row, row);
    m_turns.push_back(turn);
    m_blocks.push_back(std::make_unique<AskAnswerBlocks>());
    m_cited.push_back(false);
    // Rendered before the insertion ends, because views may read the new row as soon as
    // endInsertRows announces it.
    renderAnswer(row);
    endInsertRows();
    // The turn before is no longer the last.
    if (row > 0)
        Q_EMIT dataChanged(index(row - 1), index(row - 1), {IsLastRole});
}

int AskTurnsModel::indexOf(const QString &id) const
{
    for (int row = 0; row < m_turns.size(); ++row)
        if (m_turns[row].id == id)
            return row;
    return -1;
}

bool AskTurnsModel::answerShortened(const QString &id) const
{
    const int row = indexOf(id);
    return row >= 0 && m_blocks[row]->shortened();
}

// An id that is not found is ignored, so a change arriving for a turn no longer listed does
// nothing. `roles` has to name every role the change affects, as views may skip the others; an
// empty list stands for all roles.
void AskTurnsModel::update(const QString &id, const std::function<void(AskTurn &)> &change,
                           const QList<int> &roles)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    change(m_turns[row]);
    // Done even if the answer text is the same, since the change may have touched the sources it
    // is rendered with.
    renderAnswer(row);
    Q_EMIT dataChanged(index(row), index(row), roles);
}

// `text` replaces the whole answer and is not added to it. ShowSourcesRole is announced too,
// because the new text may gain or lose its citation markers.
void AskTurnsModel::updateAnswer(const QString &id, const QString &text)
{
    // The rows change inside the answer's own list; the turn's sources, cards and question stay.
    update(id,
           [&text](AskTurn &t) {
               t.answer = text;
               t.status.clear();
           },
           {HasAnswerRole, TimelineRole, ShowSourcesRole, ShortenedRole});
}

// With 18 steps kept, 5 in `latest` and 3 in `earlier`, the list grows to 23, its oldest 3 are
// dropped and the earlier count rises by 6, so the total goes from 18 to 26.
void AskTurnsModel::addSteps(const QString &id, const QStringList &latest, qsizetype earlier,
                             bool running)
{
    // The running line is made from the last of `latest`, so there must be at least one.
    if (latest.isEmpty())
        return;
    // What the turn shows of its steps changes, and the running line with the newest.
    update(id,
           [&](AskTurn &t) {
               t.addSteps(latest, earlier);
               if (running)
                   t.status =
                       AskText::toolStatusLabel(latest.last()).value_or(u"Looking it up\u2026"_s);
               else
                   t.status.clear();
           },
           {TimelineRole, DoneStepsRole, TrailRole, StepCountRole});
}

void AskTurnsModel::updateAll(const std::function<void(AskTurn &)> &change)
{
    for (int row = 0; row < m_turns.size(); ++row) {
        change(m_turns[row]);
        renderAnswer(row);
    }
    // Sent without roles, which tells views that any of them may have changed.
    if (!m_turns.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_turns.size()) - 1));
}

void AskTurnsModel::setScope(const QString &scopeId, bool clockLinks)
{
    if (scopeId == m_scopeId && clockLinks == m_clockLinks)
        return;
    m_scopeId = scopeId;
    m_clockLinks = clockLinks;
    // The turns themselves stay as they are; the empty change is there to render each answer and
    // announce each row under the new settings, which the source chips and cards read as well.
    updateAll([](AskTurn &) {});
}

QString AskTurnsModel::copyText(int row) const
{
    if (row < 0 || row >= m_turns.size())
        return {};
    // Made from the stored answer and not from the row's blocks, so an answer shown shortened is
    // still copied whole.
    return AskText::plain(m_turns[row].answer, contextFor(m_turns[row]).sources,
                          AskText::Extent::Whole);
}

void AskTurnsModel::copyAnswer(int row) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(copyText(row));
}

int AskTurnsModel::citedSource(int row, const QString &url) const
{
    if (row < 0 || row >= m_turns.size())
        return -1;
    const AskText::Link link = AskText::readLink(url, int(m_turns[row].sources.size()));
    // Citations count from 1 and source rows from 0, so citation 3 gives 2. A link of any other
    // kind gives -1, as does a row out of range.
    return link.kind == AskText::Link::Kind::Cite ? link.citation - 1 : -1;
}
