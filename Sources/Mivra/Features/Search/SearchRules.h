#pragma once

// The meeting search's pure rules: the service's "<mark>" runs in a snippet, the snippet as safe
// rich text, kind labels and the kind line, the visible (filtered and sorted) hits, the facets and
// the recent-search list.

#include "API/Models/SearchModels.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace SearchRules {

// The orders of the result list, in the order the sort menu lists them.
enum class SortOrder { Relevance, Meeting };
QString label(SortOrder order);

// One run of a snippet: text as the service sent it, and whether it lies between "<mark>" and
// "</mark>".
struct MarkRun {
    QString text;
    bool marked = false;
    friend bool operator==(const MarkRun &, const MarkRun &) = default;
};

// Splits a snippet at its "<mark>" ... "</mark>" tags (exact, case-sensitive). An opening tag
// without a closing one marks everything after it; a second opening tag inside a marked run is
// text. No other markup and no character entity means anything. Empty runs are left out.
QList<MarkRun> markRuns(const QString &snippet);

// The snippet as rich text for a Text item: every run escaped (so the service's text is never
// markup), the marked runs on the highlight colour.
QString highlightedHtml(const QString &snippet);

// "Transcript", "Action item" ...; an unknown kind reads as itself with "_" as blanks.
QString kindLabel(const QString &kind);
// The kind label, then " · " and the hit's time when it has one ("Transcript · 12:34").
QString kindLine(const MeetingSearchMatch &match);
// The row's title: the meeting's title, or "Untitled meeting".
QString displayTitle(const MeetingSearchMatch &match);
// The avatar tile's letter: the title's first character upper-cased, "U" without a title.
QString avatarLetter(const MeetingSearchMatch &match);

// The hits the list shows: those passing both filters (an empty filter passes all), in server
// order, or under "By meeting" ordered by title (case-insensitive, the user's locale) and then by
// their start time compared as text.
QList<MeetingSearchMatch> visibleMatches(const QList<MeetingSearchMatch> &matches,
                                         const QSet<QString> &meetingFilter,
                                         const QSet<QString> &kindFilter, SortOrder sort);

// "0 results", "1 result", "27 results".
QString countText(qsizetype count);

struct Facet {
    QString key;   // the meeting's uri id, or the kind
    QString title; // the meeting's title, or the kind label
    int count = 0;
    friend bool operator==(const Facet &, const Facet &) = default;
};
// One facet per meeting among all the hits, most hits first (ties in first-seen order), at most
// 12; the title is that of the meeting's first hit.
QList<Facet> meetingFacets(const QList<MeetingSearchMatch> &matches);
// One facet per kind, most hits first (ties in first-seen order).
QList<Facet> kindFacets(const QList<MeetingSearchMatch> &matches);

// The recent list after a search for `text`: entries equal to it ignoring case go, the text
// leads, at most 6 are kept.
QStringList rememberSearch(const QStringList &recent, const QString &text);

} // namespace SearchRules
