/*
 * Builds the entry lists for the slash and mention menus, works out the rectangle a menu opens in,
 * and finds which entry to highlight as the user types. The free functions keep no state, so a
 * list depends on its arguments alone. The typing search does keep state: the prefix typed so far
 * and the time of the last key, both updated before each lookup. The lookup passes over headers
 * and separators, because their titles are handed to it as null.
 */
#include "MenuEntries.h"

#include <QVariantMap>

#include <algorithm>

namespace Kit::Markdown {

namespace {
MenuEntry entry(const QString &title, MenuKind::Value kind, const QString &value,
                const QString &tooltip = {})
{
    return {title, kind, value, tooltip};
}
} // namespace

// Without `withAsk` the list ends after the eight insertions. With it, a separator and two prompts
// follow, so the indexes of the insertions are the same either way.
QList<MenuEntry> slashMenuEntries(bool withAsk)
{
    const MenuKind::Value insert = MenuKind::Insert;
    QList<MenuEntry> entries = {
        entry(QStringLiteral("Text"), insert, QString()),
        entry(QStringLiteral("Heading"), insert, QStringLiteral("# ")),
        entry(QStringLiteral("Bulleted list"), insert, QStringLiteral("\u2022 ")),
        entry(QStringLiteral("Numbered list"), insert, QStringLiteral("1. ")),
        entry(QStringLiteral("To-do"), insert, QStringLiteral("\u2610 ")),
        entry(QStringLiteral("Quote"), insert, QStringLiteral("> ")),
        entry(QStringLiteral("Code"), insert, QStringLiteral("` ")),
        entry(QStringLiteral("Context for mivra"), insert, QStringLiteral("# Context\n"),
              QStringLiteral("Paste an email or thread here; Ask mivra reads it when drafting")),
    };
    if (withAsk) {
        entries.push_back(entry(QString(), MenuKind::Separator, QString()));
        entries.push_back(
            entry(QStringLiteral("Ask mivra: draft my talking points"), MenuKind::Ask,
                  QStringLiteral(
                      "Prepare my talking points for this meeting from the previous "
                      "occurrence, my open action items and anything relevant from recent "
                      "meetings, and add them to my personal notes under \"Talking points\".")));
        entries.push_back(entry(
            QStringLiteral("Ask mivra: add my open action items"), MenuKind::Ask,
            QStringLiteral("Add my open action items that matter for this meeting to my personal "
                           "notes under \"Open items\", one line each with the owner and date.")));
    }
    return entries;
}

// The result follows the order of the sections, not of the candidates: people come first even when
// a meeting leads the input. A candidate of another kind matches neither section and is left out.
QList<MenuEntry> mentionMenuEntries(const QVariantList &candidates)
{
    QList<MenuEntry> entries;
    const QList<QPair<QString, QString>> sections = {
        {QStringLiteral("person"), QStringLiteral("People")},
        {QStringLiteral("meeting"), QStringLiteral("Meetings")}};
    for (const auto &[kind, title] : sections) {
        QList<MenuEntry> items;
        for (const QVariant &value : candidates) {
            const QVariantMap candidate = value.toMap();
            if (candidate.value(QStringLiteral("kind")).toString() != kind)
                continue;
            // The limit holds per section and counts matching candidates, so a 13th person is
            // dropped while meetings still get their own twelve. The first ones in input order are
            // kept.
            if (items.size() == 12)
                break;
            const QString label = candidate.value(QStringLiteral("label")).toString();
            const QString detail = candidate.value(QStringLiteral("detail")).toString();
            // The label leads the title, so typing in the open menu matches on the label even when
            // a detail follows it.
            items.push_back(
                entry(detail.isEmpty() ? label : label + QStringLiteral("  \u2014  ") + detail,
                      MenuKind::Item, candidate.value(QStringLiteral("insertion")).toString()));
        }
        // A section without items adds neither header nor separator, so a header is always
        // followed by at least one item and a separator stands only between two filled sections.
        if (items.isEmpty())
            continue;
        if (!entries.isEmpty())
            entries.push_back(entry(QString(), MenuKind::Separator, QString()));
        entries.push_back(entry(title, MenuKind::Header, QString()));
        entries.append(items);
    }
    return entries;
}

// For example, a 200 x 300 menu for a character at (700, 400) sized 10 x 20, in an 800 x 600
// window: x is pulled left to 592, there is 168 of room below and 388 above, so the menu goes
// above with its top at 96.
QRectF menuPlacement(const QRectF &character, const QSizeF &menu, const QSizeF &window)
{
    // The floor of 0 keeps the bounds from getting a negative size in a window smaller than both
    // margins together.
    const QRectF bounds(menuMargin, menuMargin, std::max(0.0, window.width() - 2 * menuMargin),
                        std::max(0.0, window.height() - 2 * menuMargin));
    const double width = std::min(menu.width(), bounds.width());
    // std::clamp needs its low end no greater than its high end. The width was cut to the bounds
    // first, which guarantees that here; the height is cut before y is clamped for the same
    // reason.
    const double x = std::clamp(character.left(), bounds.left(), bounds.right() - width);
    const double belowTop = character.bottom() + menuGap;
    const double aboveBottom = character.top() - menuGap;
    const double roomBelow = bounds.bottom() - belowTop;
    const double roomAbove = aboveBottom - bounds.top();
    double y = 0;
    double height = menu.height();
    if (height <= roomBelow) {
        y = belowTop;
    } else if (height <= roomAbove) {
        y = aboveBottom - height;
    } else if (roomBelow >= roomAbove) {
        height = std::max(0.0, roomBelow);
        y = belowTop;
    } else {
        height = roomAbove;
        y = bounds.top();
    }
    // A character outside the window (scrolled away) still gets a menu inside it.
    height = std::min(height, bounds.height());
    y = std::clamp(y, bounds.top(), bounds.bottom() - height);
    return {x, y, width, height};
}

bool isMenuTyping(const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (text.isEmpty() || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // The check runs on whole code points, since a character past the basic plane is two
    // surrogates in UTF-16 and neither is printable alone. Keys whose text is a control character,
    // such as Backspace or Escape, fail it; a space passes.
    const QList<uint> points = text.toUcs4();
    return std::all_of(points.cbegin(), points.cend(), [](uint c) { return QChar::isPrint(c); });
}

bool TypeSelect::extend(const QString &text, qint64 atMs)
{
    if (text.isEmpty())
        return false;
    // A gap of exactly `pauseMs` still continues the prefix. The time is that of the last key, not
    // the first, so a long word may take longer than a second in all.
    if (m_typed.isEmpty() || atMs - m_lastMs > pauseMs)
        m_typed.clear();
    m_typed += text;
    m_lastMs = atMs;
    return true;
}

template <typename TitleAt>
int TypeSelect::pick(qsizetype count, int current, TitleAt titleAt) const
{
    // The whole prefix is looked up from the top of the list, whatever is highlighted, and a match
    // here comes before stepping by one letter.
    for (qsizetype i = 0; i < count; ++i)
        if (const QString *title = titleAt(i);
            title && title->startsWith(m_typed, Qt::CaseInsensitive))
            return int(i);
    const QString letter = m_typed.left(1);
    // With the slash menu, "t" picks "Text"; a second "t" makes the prefix "tt", which no title
    // starts with, so the highlight steps on to "To-do", and a third goes round to "Text". Case is
    // folded, so "tT" counts as one letter repeated.
    const bool oneLetterAgain =
        m_typed.size() > 1 && m_typed.toCaseFolded().count(letter.toCaseFolded()) == m_typed.size();
    if (!oneLetterAgain || count == 0)
        return current;
    // Without a valid highlight the search starts from -1, so the first step looks at index 0. The
    // last step comes back to the highlighted entry itself, which keeps it when no other entry has
    // the letter.
    const qsizetype from = current < 0 || current >= count ? -1 : current;
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype i = (from + step) % count;
        if (const QString *title = titleAt(i);
            title && title->startsWith(letter, Qt::CaseInsensitive))
            return int(i);
    }
    return current;
}

int TypeSelect::type(const QList<MenuEntry> &entries, const QString &text, qint64 atMs, int current)
{
    if (!extend(text, atMs))
        return current;
    return pick(entries.size(), current, [&entries](qsizetype i) {
        return entries[i].choosable() ? &entries[i].title : nullptr;
    });
}

int TypeSelect::type(const QStringList &titles, const QString &text, qint64 atMs, int current)
{
    if (!extend(text, atMs))
        return current;
    return pick(titles.size(), current, [&titles](qsizetype i) { return &titles[i]; });
}

} // namespace Kit::Markdown
