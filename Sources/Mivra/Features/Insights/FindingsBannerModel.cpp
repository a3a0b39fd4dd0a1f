/*
 * Mirrors the assistant findings of the current meeting detail as rows and runs the classify,
 * dismiss and convert calls on them. begin and end mark a finding busy around each call, which
 * keeps a second call off it and updates its row. The sheet's state is a finding id plus the text
 * being edited, and an empty id means closed. rebuild derives the rows afresh after a change of
 * detail, findings or busy marks, and closes the sheet when its finding is no longer listed.
 */
#include "FindingsBannerModel.h"

#include "InsightsRules.h"

using namespace Qt::StringLiterals;

namespace {

QString actionName(InsightsRules::FindingAction action)
{
    switch (action) {
    case InsightsRules::FindingAction::OpenSheet:
        return u"sheet"_s;
    case InsightsRules::FindingAction::Classify:
        return u"classify"_s;
    case InsightsRules::FindingAction::None:
        break;
    }
    return u"none"_s;
}

} // namespace

FindingsBannerModel::FindingsBannerModel(QObject *parent)
    : QObject(parent), m_rows(new RowList<FindingRow>(this))
{
}

void FindingsBannerModel::setDetail(MeetingDetailModel *detail)
{
    if (detail == m_detail)
        return;
    // The previous detail must stop driving rebuild before another takes its place; on the first
    // call there is no connection yet and this does nothing.
    disconnect(m_findingsConnection);
    m_detail = detail;
    if (detail)
        m_findingsConnection = connect(detail, &MeetingDetailModel::assistantFindingsChanged, this,
                                       &FindingsBannerModel::rebuild);
    rebuild();
    emit detailChanged();
}

void FindingsBannerModel::setConvertText(const QString &text)
{
    if (text == m_convertText)
        return;
    m_convertText = text;
    emit sheetChanged();
}

bool FindingsBannerModel::canCreate() const
{
    return sheetOpen() && InsightsRules::canCreateActionItem(m_convertText);
}

// Gives a copy, so a caller can hold it across a `co_await` while the detail replaces its list.
std::optional<AssistantFinding> FindingsBannerModel::finding(const QString &id) const
{
    if (m_detail)
        for (const AssistantFinding &f : m_detail->assistantFindings())
            if (f.id == id)
                return f;
    return std::nullopt;
}

// False means the finding is already busy and nothing changed. A caller that gets true must call
// end with the same id, or the row stays busy.
bool FindingsBannerModel::begin(const QString &id)
{
    if (m_busy.contains(id))
        return false;
    m_busy.insert(id);
    rebuild();
    return true;
}

void FindingsBannerModel::end(const QString &id)
{
    if (m_busy.remove(id))
        rebuild();
}

void FindingsBannerModel::openSheet(const AssistantFinding &finding)
{
    // The text is the finding's each time the sheet opens, not what was typed before.
    m_convertText = finding.text;
    m_sheetFindingId = finding.id;
    emit sheetChanged();
}

void FindingsBannerModel::cancelSheet()
{
    // rebuild also calls this while the sheet is closed; returning here avoids a needless signal.
    if (m_sheetFindingId.isEmpty())
        return;
    m_sheetFindingId.clear();
    emit sheetChanged();
}

void FindingsBannerModel::addActionItem(const QString &findingId)
{
    addActionItemAsync(findingId);
}

void FindingsBannerModel::dismiss(const QString &findingId)
{
    dismissAsync(findingId);
}

void FindingsBannerModel::create()
{
    createAsync();
}

// The id is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first wait.
QCoro::Task<void> FindingsBannerModel::addActionItemAsync(QString findingId)
{
    // The model may be deleted during the wait, so this pointer is tested before any member is
    // touched again.
    QPointer<FindingsBannerModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    const std::optional<AssistantFinding> shown = finding(findingId);
    if (!detail || !shown || isBusy(findingId))
        co_return;
    // OpenSheet needs no service call and ends at the check below, as None does; only Classify
    // goes on.
    const InsightsRules::FindingAction action = InsightsRules::findingAction(*shown);
    if (action == InsightsRules::FindingAction::OpenSheet)
        openSheet(*shown);
    if (action != InsightsRules::FindingAction::Classify)
        co_return;
    begin(findingId);
    AssistantFinding asked = *shown;
    // During the wait the banner may get another meeting or another sheet may open. The answer
    // then opens nothing and only the busy mark is lifted.
    const std::optional<AssistantFinding> classified =
        co_await detail->actions()->classifyAssistantFinding(asked);
    if (!self)
        co_return;
    end(findingId);
    // A sheet already open for another finding keeps its text.
    if (classified && classified->actionable.value_or(false) && !sheetOpen() && detail == m_detail)
        openSheet(*classified);
}

QCoro::Task<void> FindingsBannerModel::dismissAsync(QString findingId)
{
    QPointer<FindingsBannerModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    const std::optional<AssistantFinding> shown = finding(findingId);
    // begin stands last so that a missing detail or finding leaves no busy mark behind.
    if (!detail || !shown || !begin(findingId))
        co_return;
    AssistantFinding dismissed = *shown;
    co_await detail->actions()->dismissAssistantFinding(dismissed);
    if (self)
        end(findingId);
}

QCoro::Task<void> FindingsBannerModel::createAsync()
{
    QPointer<FindingsBannerModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    // Id and text are taken before the sheet closes, since closing clears the id and the text can
    // be edited again during the wait.
    const QString findingId = m_sheetFindingId;
    const QString text = m_convertText;
    if (!canCreate())
        co_return;
    // The sheet closes at once; the finding leaves the list once the service took it.
    cancelSheet();
    const std::optional<AssistantFinding> shown = finding(findingId);
    if (!detail || !shown || !begin(findingId))
        co_return;
    AssistantFinding converted = *shown;
    co_await detail->actions()->convertAssistantFinding(converted, text);
    if (self)
        end(findingId);
}

void FindingsBannerModel::rebuild()
{
    QList<FindingRow> rows;
    // Stays false without a detail, so removing the detail closes the sheet too.
    bool sheetFindingShown = false;
    if (m_detail)
        for (const AssistantFinding &f : m_detail->assistantFindings()) {
            sheetFindingShown = sheetFindingShown || f.id == m_sheetFindingId;
            rows.append({f.id, InsightsRules::findingKindLabel(f.kind), f.text,
                         InsightsRules::findingSourceLine(f),
                         actionName(InsightsRules::findingAction(f)), m_busy.contains(f.id)});
        }
    // Read before the rows are replaced. rowsChanged tells only of a switch between no findings
    // and some: going from 0 to 2 emits it, from 3 to 2 does not.
    const bool had = hasFindings();
    m_rows->setRows(std::move(rows));
    if (had != hasFindings())
        emit rowsChanged();
    // The finding the sheet was writing for went away (another load): the sheet closes.
    if (!sheetFindingShown)
        cancelSheet();
}
