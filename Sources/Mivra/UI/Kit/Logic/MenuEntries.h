#pragma once

// The entries of the notes editor's slash and mention menus, as lists QML shows directly.

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Kit {
namespace Markdown {

// What a menu line is: a choosable insertion, an "Ask mivra" prompt or a mention (`Item`,
// indented), or a section header (disabled) or a separator line.
namespace MenuKind {
Q_NAMESPACE
enum Value { Insert, Ask, Header, Item, Separator };
Q_ENUM_NS(Value)
} // namespace MenuKind

// One line of a menu (QML's `editorMenuEntry`): `value` is what an insertion or mention inserts,
// or an ask entry's prompt.
struct MenuEntry {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(Kit::Markdown::MenuKind::Value kind MEMBER kind)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(bool choosable READ choosable)
    // What the menu's line draws: a separator line, a header, an indented mention, or an entry
    // whose choice asks rather than inserts.
    Q_PROPERTY(bool separator READ separator)
    Q_PROPERTY(bool header READ header)
    Q_PROPERTY(bool indented READ indented)
    Q_PROPERTY(bool asks READ asks)
public:
    QString title;
    MenuKind::Value kind = MenuKind::Insert;
    QString value;
    QString tooltip;

    bool choosable() const
    {
        return kind == MenuKind::Insert || kind == MenuKind::Item || kind == MenuKind::Ask;
    }
    bool separator() const { return kind == MenuKind::Separator; }
    bool header() const { return kind == MenuKind::Header; }
    bool indented() const { return kind == MenuKind::Item; }
    bool asks() const { return kind == MenuKind::Ask; }
    bool operator==(const MenuEntry &) const = default;
};

QList<MenuEntry> slashMenuEntries(bool withAsk);
// Candidates are maps {kind: "person" | "meeting", label, detail, insertion}.
QList<MenuEntry> mentionMenuEntries(const QVariantList &candidates);

// Where a menu of `menu` size opens for the typed character at `character`, in a window of `window`
// size (window coordinates): 4 under the character, its left edge on the character's, when it fits
// below; else 4 above it when it fits there; else on the side with more room, as tall as that room
// (its list scrolls). It stays `menuMargin` inside the window, narrowed to the window when wider.
constexpr double menuMargin = 8;
constexpr double menuGap = 4;
QRectF menuPlacement(const QRectF &character, const QSizeF &menu, const QSizeF &window);

// Typing in an open menu, as in the desktop's menus: what is typed within a second of the last key
// makes a prefix (a longer pause starts a new one), and the highlight moves to the first choosable
// entry whose title starts with it, letter case aside. One letter typed again where no entry
// starts with the prefix moves on to the next entry starting with that letter (after the
// highlighted one, round to the first); any other prefix no entry has keeps the highlight.
// A key press that types into an open menu: printable text without Ctrl, Alt or Meta.
bool isMenuTyping(const QString &text, Qt::KeyboardModifiers modifiers);

class TypeSelect {
public:
    static constexpr qint64 pauseMs = 1000;

    void reset() { m_typed.clear(); }
    // The entry to highlight once `text` was typed at `atMs` (a steady clock), with `current`
    // highlighted before.
    int type(const QList<MenuEntry> &entries, const QString &text, qint64 atMs, int current);
    // The same for a menu of plain titles, every one choosable.
    int type(const QStringList &titles, const QString &text, qint64 atMs, int current);

private:
    // Adds `text` to the prefix; false when there is nothing to look for.
    bool extend(const QString &text, qint64 atMs);
    // The entry for the prefix among `count` entries, `titleAt(i)` each one's title (null when it
    // cannot be chosen).
    template <typename TitleAt> int pick(qsizetype count, int current, TitleAt titleAt) const;

    QString m_typed;
    qint64 m_lastMs = 0;
};

} // namespace Markdown
} // namespace Kit
