#pragma once

// An Ask answer as the service writes it: light Markdown (headings, paragraphs, bullet and
// numbered lists, bold, italic, inline code, web links), citation markers ("[2]") that point into
// the answer's sources, and clock times ("12:30") into a meeting's recording.
//
// `blocks` splits the text into blocks; `inlineHtml` turns one block's text into rich text in
// which every piece of service text is escaped first, and the only links are "mivraask://cite/n",
// "mivraask://clock/s" and http/https addresses. `readLink` is the one place a clicked link is
// understood. `plain` is the copy form. Qt Core only; no state.

#include "MivraModelText/ModelText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace AskText {

// One cited source of an answer (the service's record, reduced to what the text needs).
struct Source {
    QString label;
    QString url; // empty: none
    std::optional<double> seconds;
    QString meetingId; // empty: none
    friend bool operator==(const Source &, const Source &) = default;
};

struct Block {
    enum class Kind { Heading, Paragraph, List };
    Kind kind = Kind::Paragraph;
    QString text; // heading and paragraph
    bool ordered = false;
    QStringList items; // list
    friend bool operator==(const Block &, const Block &) = default;
};

QList<Block> blocks(const QString &markdown);

// What the inline rendering needs to know of the answer's setting.
struct Context {
    QList<Source> sources;
    // The meeting the chat is scoped to; empty for the whole workspace.
    QString scopeId;
    // Clock times are links only while some meeting can take them (the scope's, else the page's).
    bool clockLinks = false;
};

// The rich text of one block's text at `size` px (`semibold` for headings).
QString inlineHtml(const QString &text, const Context &context, double size, bool semibold = false);

// The latest moment the program can hold: its milliseconds are a whole number a double keeps
// exactly, so they also fit a 64-bit count (about 285,000 years).
constexpr double kLatestMoment = 9007199254740991.0 / 1000;
// A moment of a meeting as the service gave it, in whole seconds (floored, as it is shown and
// sought); none when it is not finite, negative or beyond `kLatestMoment`.
std::optional<double> momentSeconds(std::optional<double> seconds);
// "%d:%02d" below one hour, else "%d:%02d:%02d" (hours neither padded nor limited); seconds are
// floored. Empty for a time `momentSeconds` does not take.
QString formatSourceClock(double seconds);
// "12:30" → 750, "1:02:03" → 3723; minutes and seconds have no range limit ("12:75" → 795,
// "99:99:99" → 362439). None for any other shape and for a total `momentSeconds` does not take.
std::optional<double> clockSeconds(const QString &text);
// Whether the answer carries a one- or two-digit citation marker ("[3]"), so its sources are
// shown inline rather than as chips.
bool hasCitationMarker(const QString &markdown);

// How much of an answer a plain form holds: what a view shows of it, or all of it (a copy).
enum class Extent { Shown, Whole };
// The plain form: citation markers with a source become " [time]", " [address]" or " [label]",
// bold and heading marks go, runs of spaces shrink to one, the ends are trimmed.
QString plain(const QString &markdown, const QList<Source> &sources, Extent extent = Extent::Shown);

// A link clicked in an answer.
struct Link {
    enum class Kind { None, Cite, Clock, Web };
    Kind kind = Kind::None;
    int citation = 0;   // Cite: 1-based, checked against the sources
    double seconds = 0; // Clock
    QString url;        // Web: an http or https address
};
// "mivraask://cite/n" (n within the sources), "mivraask://clock/s", an http(s) address; any other
// link, or an internal one that does not resolve, is None (consumed, nothing happens).
Link readLink(const QString &url, int sourceCount);

// Where each kind of clicked link goes. A route left empty drops its links.
struct LinkRoutes {
    std::function<void(int citation)> cite; // 1-based, within the sources
    std::function<void(double seconds)> clock;
    std::function<void(const QUrl &url)> web; // http or https only
};
// The one dispatch of an answer's links: reads `url` (as `readLink`) and calls the route of its
// kind, at most one. Returns the kind followed (None: consumed, nothing happened).
Link::Kind followLink(const QString &url, int sourceCount, const LinkRoutes &routes);

// HTML-escapes service text (&, <, >, quotes).
QString escape(const QString &text);

namespace detail {
// The grammar one line at a time (what `blocks` and the incremental document share): applies one
// line of the answer to the blocks so far and the paragraph lines still open.
void readLine(const QString &line, QList<Block> &blocks, QStringList &pending);
void closeParagraph(QList<Block> &blocks, QStringList &pending);
} // namespace detail

} // namespace AskText
