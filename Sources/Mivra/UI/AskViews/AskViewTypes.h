#pragma once

// What the Ask views show of an answer, shaped once from the service's records: source chips,
// answer cards (action items, talk time), and mentions with their chip label and token. The Ask
// dock and the overlay's sidebar both build these, so their views are shared.

#include "API/Models/Ask.h"
#include "MivraAskText/AskAnswerBlocks.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

// An answer's rows as the answer view repeats them (`AskAnswerBlocks`).
struct AskAnswerBlocksForeign {
    Q_GADGET
    QML_FOREIGN(AskAnswerBlocks)
    QML_NAMED_ELEMENT(AskAnswerBlocks)
    QML_UNCREATABLE("An answer's rows belong to its turn.")
};

// How a source chip reads: another meeting (label, then clock), a moment of this one (clock, then
// label), a web page (label ↗), or the label alone (`AskChipLook.Web`).
namespace AskChipLook {
Q_NAMESPACE
QML_ELEMENT
enum Value { Other, Moment, Web, Plain };
Q_ENUM_NS(Value)
} // namespace AskChipLook

// What an answer card shows: action items or talk time (`AskCardKind.Talk`).
namespace AskCardKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Actions, Talk };
Q_ENUM_NS(Value)
} // namespace AskCardKind

// A suggested question's colours: a starter, one from the context, or a follow-up
// (`SuggestionTone.Context`).
namespace SuggestionTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Starter, Context, FollowUp };
Q_ENUM_NS(Value)
} // namespace SuggestionTone

// One cited source as a chip.
class AskSourceChip {
    Q_GADGET
    QML_VALUE_TYPE(askSourceChip)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString clock MEMBER clock CONSTANT)
    // An `AskChipLook` (QML reads a value type's enum property as its number).
    Q_PROPERTY(int look READ lookValue CONSTANT)
    Q_PROPERTY(bool showLabel MEMBER showLabel CONSTANT)
    Q_PROPERTY(bool clickable MEMBER clickable CONSTANT)
    Q_PROPERTY(QString help MEMBER help CONSTANT)
public:
    int index = 0; // position in the answer's sources
    QString label;
    QString clock;
    AskChipLook::Value look = AskChipLook::Plain;
    bool showLabel = true;
    bool clickable = false;
    QString help;

    int lookValue() const { return look; }

    static AskSourceChip of(const AssistantAskSource &source, int index, const QString &scopeId);
};

class AskCardItem {
    Q_GADGET
    QML_VALUE_TYPE(askCardItem)
    Q_PROPERTY(QString actionItemId MEMBER actionItemId CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString owner MEMBER owner CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    // The status is "open": the button completes it; else it reopens it.
    Q_PROPERTY(bool isOpen MEMBER isOpen CONSTANT)
    // Done: "completed", or the service's "complete".
    Q_PROPERTY(bool done MEMBER done CONSTANT)
    Q_PROPERTY(bool dismissed MEMBER dismissed CONSTANT)
    // The status pill's colours in the dock's look (`AskViews::statusPill`).
    Q_PROPERTY(QColor pillText MEMBER pillText CONSTANT)
    Q_PROPERTY(QColor pillFill MEMBER pillFill CONSTANT)
public:
    // The status pill shows the status's first line, cut at this many characters.
    static constexpr qsizetype kStatusCharacters = 40;
    QString actionItemId;
    QString text;
    QString status; // as shown
    QString owner;
    QString note;
    bool isOpen = false;
    bool done = false;
    bool dismissed = false;
    QColor pillText;
    QColor pillFill;
};

struct AskCardItemListForeign {
    Q_GADGET
    QML_FOREIGN(QList<AskCardItem>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(AskCardItem)
};

class AskSpeakerRow {
    Q_GADGET
    QML_VALUE_TYPE(askSpeakerRow)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool you MEMBER you CONSTANT)
    Q_PROPERTY(double fraction MEMBER fraction CONSTANT)
    Q_PROPERTY(QString figures MEMBER figures CONSTANT)
public:
    QString name;
    bool you = false;
    double fraction = 0; // of the bar, 0.02 to 1
    QString figures;     // "42% · 12m"
};

struct AskSpeakerRowListForeign {
    Q_GADGET
    QML_FOREIGN(QList<AskSpeakerRow>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(AskSpeakerRow)
};

// One answer card: action items (`items`) or talk time (`speakers`); cards of other kinds or
// without rows are never built. The dock's cards say more (the item's meeting, each speaker's
// minutes); the call's overlay, narrow and dark, shows the assignee alone and the first five
// speakers by share.
class AskCard {
    Q_GADGET
    QML_VALUE_TYPE(askCard)
    // An `AskCardKind` (QML reads a value type's enum property as its number).
    Q_PROPERTY(int kind READ kindValue CONSTANT)
    Q_PROPERTY(QString header MEMBER header CONSTANT)
    Q_PROPERTY(QList<AskCardItem> items MEMBER items CONSTANT)
    Q_PROPERTY(QList<AskSpeakerRow> speakers MEMBER speakers CONSTANT)
public:
    AskCardKind::Value kind = AskCardKind::Actions;
    QString header;
    QList<AskCardItem> items;
    QList<AskSpeakerRow> speakers;

    int kindValue() const { return kind; }

    enum class Look { Dock, Overlay };
    static QList<AskCard> of(const QList<AssistantAskCard> &cards, const QString &scopeId,
                             Look look = Look::Dock);
};

// A suggested question's colours for its tone, under the pointer or not (`hovering`): a starter
// grey without an outline, a context question blue, a follow-up outlined with no fill until
// hovered. An outline of no colour (alpha 0) is none.
class AskSuggestionLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tone READ tone WRITE setTone NOTIFY changed)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
public:
    using QObject::QObject;

    struct Colours {
        QColor fill;
        QColor text;
        QColor border;
        friend bool operator==(const Colours &, const Colours &) = default;
    };
    static Colours colours(SuggestionTone::Value tone, bool hovering);

    int tone() const { return m_tone; }
    void setTone(int tone);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    QColor fill() const { return colours(m_tone, m_hovering).fill; }
    QColor text() const { return colours(m_tone, m_hovering).text; }
    QColor border() const { return colours(m_tone, m_hovering).border; }

Q_SIGNALS:
    void changed();

private:
    SuggestionTone::Value m_tone = SuggestionTone::Starter;
    bool m_hovering = false;
};

// A question as sent, for the view that shows it with its mention chips.
class AskSentQuestion {
    Q_GADGET
    QML_VALUE_TYPE(askSentQuestion)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    QString text;
    QList<AssistantAskMention> mentions;
    friend bool operator==(const AskSentQuestion &, const AskSentQuestion &) = default;
};

namespace AskViews {
// 12 → "12", 12.25 → "12.3" (one decimal unless whole).
QString minutes(double value);
// The grey note after an item's owner: its meeting's title (unless it is the scoped meeting)
// and its day, joined with ", ".
QString meetingNote(const AssistantAskCardActionItem &item, const QString &scopeId);
// Action-item status words: "completed" (and the service's "complete") are done.
bool isDone(const QString &status);
// An action item's status pill in the dock's look, {text, fill}: done green, "dismissed" grey,
// any other word (including "open") blue. Exact and case-sensitive.
QPair<QColor, QColor> statusPill(const QString &status);

// A mention's chip: its title, and a meeting's short day.
QString mentionTitle(const AssistantAskMention &mention);
std::optional<QString> mentionDate(const AssistantAskMention &mention);
// "meeting:<id>" or "person:<email or name>" in lower case.
QString mentionKey(const AssistantAskMention &mention);
// "@" and the chip's label ("@Weekly sync · Mar 3").
QString mentionToken(const AssistantAskMention &mention);
// One piece of a question: text, or the chip of a mention whose token stood there.
struct QuestionPiece {
    QString text;
    std::optional<AssistantAskMention> mention;
    friend bool operator==(const QuestionPiece &, const QuestionPiece &) = default;
};
// The question cut at its mention tokens: every occurrence of every token is a chip, the longest
// token winning where two start at one place ("@Design review" is never split by "@Design").
QList<QuestionPiece> questionPieces(const QString &question,
                                    const QList<AssistantAskMention> &mentions);
} // namespace AskViews
