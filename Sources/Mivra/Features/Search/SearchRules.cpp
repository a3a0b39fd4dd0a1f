/*
 * Turns raw meeting hits into what the search page shows: row texts, highlighted snippets, the
 * filtered and sorted list, and the facets to filter by. The functions take their input by const
 * reference and return new values, so they can be called in any order. Rows and facets share their
 * wording: displayTitle() also feeds avatarLetter() and meetingFacets(), and kindLabel() feeds
 * kindLine() and kindFacets(). A change to either shows in both places.
 */
#include "SearchRules.h"

#include "Look/Colors.h"

#include "Transcript/MeetingTime.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace SearchRules {

namespace {

const QString kOpen = u"<mark>"_s;
const QString kClose = u"</mark>"_s;

void append(QList<MarkRun> &runs, QString text, bool marked)
{
    // Adjacent tags, or a tag at the very start, would otherwise yield runs without text.
    if (!text.isEmpty())
        runs.push_back({std::move(text), marked});
}

QString present(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

QString label(SortOrder order)
{
    switch (order) {
    case SortOrder::Relevance:
        return u"Most relevant"_s;
    case SortOrder::Meeting:
        return u"By meeting"_s;
    }
    return {};
}

QList<MarkRun> markRuns(const QString &snippet)
{
    QList<MarkRun> runs;
    qsizetype from = 0;
    // Each full pass moves `from` past one closing tag, so the loop ends. For "a <mark>b</mark>
    // c", open is 2, start 8, close 9 and from becomes 16, giving "a ", then "b" marked, and on
    // the next pass " c".
    while (from < snippet.size()) {
        const qsizetype open = snippet.indexOf(kOpen, from);
        if (open < 0) {
            append(runs, snippet.mid(from), false);
            break;
        }
        append(runs, snippet.mid(from, open - from), false);
        const qsizetype start = open + kOpen.size();
        const qsizetype close = snippet.indexOf(kClose, start);
        if (close < 0) {
            append(runs, snippet.mid(start), true);
            break;
        }
        append(runs, snippet.mid(start, close - start), true);
        from = close + kClose.size();
    }
    return runs;
}

QString highlightedHtml(const QString &snippet)
{
    QString html;
    for (const MarkRun &run : markRuns(snippet)) {
        // Escaping comes after the split: done first, it would turn the tags into "&lt;mark&gt;"
        // and markRuns() would find none.
        const QString text = run.text.toHtmlEscaped();
        if (run.marked)
            html +=
                u"<span style=\"background-color:#FEF9C3;color:#111827\">"_s + text + u"</span>"_s;
        else
            html += text;
    }
    return html;
}

QString kindLabel(const QString &kind)
{
    static const QHash<QString, QString> labels{
        {u"transcript"_s, u"Transcript"_s}, {u"summary"_s, u"Summary"_s},
        {u"title"_s, u"Title"_s},           {u"action_item"_s, u"Action item"_s},
        {u"topic"_s, u"Topic"_s},           {u"question"_s, u"Question"_s}};
    const auto it = labels.constFind(kind);
    if (it != labels.constEnd())
        return *it;
    // Replacing works in place, so it needs a copy of the const argument. A kind such as
    // "key_point" reads "key point", its case unchanged.
    QString text = kind;
    return text.replace(u'_', u' ');
}

QString kindLine(const MeetingSearchMatch &match)
{
    QString line = kindLabel(match.kind);
    if (match.tsStart && !match.tsStart->isEmpty()) {
        // A start time that gives no clock reading is shown as the service sent it.
        const std::optional<QString> clock =
            MeetingTime::clock(MeetingTime::seconds(match.tsStart));
        line += u" \u00B7 "_s + (clock ? *clock : *match.tsStart);
    }
    return line;
}

QString displayTitle(const MeetingSearchMatch &match)
{
    return match.reviewTitle && !match.reviewTitle->isEmpty() ? *match.reviewTitle
                                                              : u"Untitled meeting"_s;
}

QString avatarLetter(const MeetingSearchMatch &match)
{
    // The shown title's first whole character: a flag, a joined or toned emoji or an accented
    // letter stays whole; an empty title shows as "Untitled meeting", so its tile is "U".
    return Look::firstGrapheme(displayTitle(match)).toUpper();
}

QList<MeetingSearchMatch> visibleMatches(const QList<MeetingSearchMatch> &matches,
                                         const QSet<QString> &meetingFilter,
                                         const QSet<QString> &kindFilter, SortOrder sort)
{
    // Unfiltered in the service's order: the hits as they are, shared, not copied one by one.
    if (meetingFilter.isEmpty() && kindFilter.isEmpty() && sort == SortOrder::Relevance)
        return matches;
    // A hit must pass both filters, but within one filter matching any of its values is enough.
    QList<MeetingSearchMatch> kept;
    for (const MeetingSearchMatch &match : matches) {
        if ((meetingFilter.isEmpty() || meetingFilter.contains(match.reviewUriId)) &&
            (kindFilter.isEmpty() || kindFilter.contains(match.kind)))
            kept.push_back(match);
    }
    if (sort == SortOrder::Meeting) {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The stable sort keeps hits with equal title and start time in the service's order. A
        // missing title compares as empty text, not as the "Untitled meeting" its row shows.
        std::stable_sort(kept.begin(), kept.end(),
                         [&collator](const MeetingSearchMatch &a, const MeetingSearchMatch &b) {
                             const int byTitle =
                                 collator.compare(present(a.reviewTitle), present(b.reviewTitle));
                             if (byTitle != 0)
                                 return byTitle < 0;
                             // Start times compare as text: "10:05" comes before "9:30".
                             return present(a.tsStart) < present(b.tsStart);
                         });
    }
    return kept;
}

QString countText(qsizetype count)
{
    return u"%1 result%2"_s.arg(count).arg(count == 1 ? QString() : u"s"_s);
}

namespace {

// Counts hits per key in one pass. `index` maps a key to its position in `list`, which holds
// because the list only grows until the sort and `index` is not used after it. Keys a, b, b give
// a:1, b:2, and the sort then puts b first. The title comes from the first hit with the key.
template <typename Key, typename Title>
QList<Facet> facets(const QList<MeetingSearchMatch> &matches, Key key, Title title)
{
    QList<Facet> list;
    QHash<QString, qsizetype> index;
    for (const MeetingSearchMatch &match : matches) {
        const QString k = key(match);
        const auto it = index.constFind(k);
        if (it == index.constEnd()) {
            index.insert(k, list.size());
            list.push_back({k, title(match), 1});
        } else {
            ++list[*it].count;
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Facet &a, const Facet &b) { return a.count > b.count; });
    return list;
}

} // namespace

QList<Facet> meetingFacets(const QList<MeetingSearchMatch> &matches)
{
    // Keyed by id, so two meetings with the same title stay separate facets.
    QList<Facet> list = facets(
        matches, [](const MeetingSearchMatch &m) { return m.reviewUriId; }, displayTitle);
    // Cut only after the sort, so the meetings dropped are those with the fewest hits.
    if (list.size() > 12)
        list.resize(12);
    return list;
}

QList<Facet> kindFacets(const QList<MeetingSearchMatch> &matches)
{
    return facets(
        matches, [](const MeetingSearchMatch &m) { return m.kind; },
        [](const MeetingSearchMatch &m) { return kindLabel(m.kind); });
}

QStringList rememberSearch(const QStringList &recent, const QString &text)
{
    // The new text goes in first, so the cut below drops entries from the old end. Searching
    // "Plan" when "plan" is listed leaves one entry, in the new spelling.
    QStringList list{text};
    for (const QString &entry : recent) {
        if (entry.compare(text, Qt::CaseInsensitive) != 0)
            list.push_back(entry);
    }
    if (list.size() > 6)
        list.resize(6);
    return list;
}

} // namespace SearchRules
