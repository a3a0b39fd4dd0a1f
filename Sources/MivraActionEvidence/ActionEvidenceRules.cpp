/*
 * Shapes one action item's evidence for requests, for display and for splitting. The endpoint
 * functions put the ids into paths and bound the paging values; the display functions turn an
 * evidence item into short labels. The rules decide which items can be selected, carry a selection
 * over to a fresh list, say why a split is blocked, propose the text for the moved part and merge
 * pages. All of it is stateless, and isSelectable is the shared test behind both the state label
 * and the preserved selection.
 */
#include "MivraActionEvidence/ActionEvidence.h"

#include "MivraModelText/ModelText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {

// Percent-encodes the id so that it stays one path segment: "a/b" becomes "a%2Fb" instead of
// adding a level to the path. The encoded form is plain ASCII, so reading it as Latin-1 loses
// nothing.
QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString base(const QString &teamId, const QString &actionItemId)
{
    return QStringLiteral("/team/") + segment(teamId) + QStringLiteral("/action-items/") +
           segment(actionItemId);
}

// The two internet date-time forms, with and without fractional seconds; nothing looser.
std::optional<QDateTime> parseInternetDate(const QString &text)
{
    // The pattern ends in \z because $ would also match before a trailing line break.
    static const QRegularExpression withFraction(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d+(Z|[+-]\\d{2}:\\d{2})\\z"));
    static const QRegularExpression withoutFraction(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})\\z"));
    // The shape is checked first because Qt's ISO parser also takes looser text, such as a date
    // with no time.
    if (!withFraction.match(text).hasMatch() && !withoutFraction.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The patterns count digits but not their ranges, so month 13 passes them and is turned down
    // here.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace

namespace ActionEvidenceEndpoint {

QString path(const QString &teamId, const QString &actionItemId)
{
    return base(teamId, actionItemId) + QStringLiteral("/evidence");
}

QString splitPath(const QString &teamId, const QString &actionItemId)
{
    return base(teamId, actionItemId) + QStringLiteral("/split");
}

// Out-of-range paging is pulled to the nearest bound instead of being refused: limit 0 becomes 1,
// 500 becomes 100, and offset -5 becomes 0.
QList<QPair<QString, QString>> query(bool includeHistory, qint64 limit, qint64 offset)
{
    return {{QStringLiteral("include_history"),
             includeHistory ? QStringLiteral("true") : QStringLiteral("false")},
            {QStringLiteral("limit"), QString::number(std::clamp<qint64>(limit, 1, 100))},
            {QStringLiteral("offset"), QString::number(std::max<qint64>(offset, 0))}};
}

} // namespace ActionEvidenceEndpoint

namespace ActionEvidenceDisplay {

QString recordingCount(qint64 count)
{
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" recording") : QStringLiteral(" recordings"));
}

// An item whose status is still active but which has been unlinked also reads "Superseded", since
// the label follows isSelectable and not the status alone.
QString state(const ActionEvidenceItem &item)
{
    return ActionEvidenceRules::isSelectable(item) ? QStringLiteral("Active")
                                                   : QStringLiteral("Superseded");
}

QString matchMethod(const ActionEvidenceItem &item)
{
    // A score is a fraction shown as a percentage: 0.873 gives 87.3%. An embedding match without a
    // score goes on to the next branch and shows only its method name.
    if (item.matchMethod == QLatin1String("embedding") && item.similarityScore)
        return QString::asprintf("Embedding \u00B7 %.1f%%", *item.similarityScore * 100);
    if (!item.matchMethod.isEmpty())
        return ModelText::capitalizedFirst(item.matchMethod);
    return QStringLiteral("Unknown");
}

QString date(const ActionEvidenceItem &item)
{
    // Presence alone picks the source: an unreadable recording start does not fall back.
    const QString source = item.recordingStartedAt ? *item.recordingStartedAt
                           : item.meetingDate      ? *item.meetingDate
                                                   : item.linkedAt;
    // The chosen source has to be a full date-time with an offset; a bare "2024-05-02" gives
    // "Unknown date".
    const auto parsed = parseInternetDate(source);
    if (!parsed)
        return QStringLiteral("Unknown date");
    // The day is the viewer's local one: 2024-05-02T02:00:00Z shows as May 1, 2024 at five hours
    // behind UTC. The fixed locale keeps English month names on every system.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(parsed->toLocalTime(), QStringLiteral("MMM d, yyyy"));
}

} // namespace ActionEvidenceDisplay

namespace ActionEvidenceRules {

bool isSelectable(const ActionEvidenceItem &item)
{
    return item.generationStatus == QLatin1String("active") && !item.unlinkedAt;
}

// Walks the new items, not the old selection, so an id that is gone from the list, or whose item
// can no longer be selected, drops out.
QSet<QString> preserveSelection(const QSet<QString> &selected,
                                const QList<ActionEvidenceItem> &items)
{
    QSet<QString> kept;
    for (const auto &item : items) {
        if (isSelectable(item) && selected.contains(item.candidateId))
            kept.insert(item.candidateId);
    }
    return kept;
}

// An empty result means the split may go ahead. The checks run from the broadest obstacle down, so
// a user without edit access sees that reason even with nothing selected.
std::optional<QString> disabledReason(bool canSplit, qint64 activeCount, qint64 selectedCount)
{
    if (!canSplit)
        return QStringLiteral("You need edit access to split evidence.");
    if (selectedCount == 0)
        return QStringLiteral("Select evidence to move.");
    // At least one active item has to stay behind: with 3 active, 2 selected may move and 3 may
    // not.
    if (selectedCount < activeCount)
        return std::nullopt;
    return QStringLiteral("At least one active evidence item must remain.");
}

// Proposes the text of the selected item with the lowest linkedAt, or nothing when no item in the
// list is selected. It does not test isSelectable, so the caller's selection decides.
std::optional<QString> proposedText(const QList<ActionEvidenceItem> &items,
                                    const QSet<QString> &selected)
{
    // Pointers into `items`, which stays unchanged for the whole call, so sorting moves no
    // records.
    QList<const ActionEvidenceItem *> chosen;
    for (const auto &item : items) {
        if (selected.contains(item.candidateId))
            chosen.append(&item);
    }
    if (chosen.isEmpty())
        return std::nullopt;
    // linkedAt is compared as text, not as a parsed time, and candidateId breaks ties so the
    // choice does not hang on list order. UCS-4 gives code point order; plain UTF-16 units would
    // put characters above U+FFFF before some lower ones.
    const auto key = [](const ActionEvidenceItem *item) {
        return std::make_pair(item->linkedAt.toUcs4(), item->candidateId.toUcs4());
    };
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](const auto *a, const auto *b) { return key(a) < key(b); });
    return chosen.first()->text;
}

// An absent code equals none of these strings, so it is not stale.
bool isStale(const std::optional<QString> &code)
{
    return code == QStringLiteral("action_evidence_stale") ||
           code == QStringLiteral("action_evidence_superseded") ||
           code == QStringLiteral("action_evidence_wrong_review");
}

// Joins a further page to the items already held, in order. The first copy of a candidateId wins:
// a, b followed by b, c gives a, b, c with b from `page`. Pagination is taken from `next`, the
// later reply.
ActionEvidencePage appending(const ActionEvidencePage &page, const ActionEvidencePage &next)
{
    ActionEvidencePage result{{}, next.pagination};
    QSet<QString> seen;
    for (const auto *items : {&page.items, &next.items}) {
        for (const auto &item : *items) {
            if (seen.contains(item.candidateId))
                continue;
            seen.insert(item.candidateId);
            result.items.append(item);
        }
    }
    return result;
}

} // namespace ActionEvidenceRules
