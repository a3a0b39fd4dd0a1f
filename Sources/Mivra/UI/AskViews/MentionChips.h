#pragma once

// A mention as one chip: a tinted rounded label with the meeting's or person's icon, the title
// and a meeting's date in its own lighter colour, at most 240 px wide (the title gives way, the
// date never does), drawn at 60 % while its lookup runs. In a text document a chip is one object
// character whose format carries the mention, so the caret, Backspace, selection and undo treat
// it as one thing. A picture is drawn once per look (kind, title, date), state and scale, and kept.

#include "API/Models/Ask.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <optional>

class QTextDocument;

namespace MentionChips {

inline constexpr qreal kMaxWidth = 240;
inline constexpr int kFontPixels = 13;
inline constexpr int kObjectType = QTextFormat::UserObject + 17;

struct Chip {
    AssistantAskMention mention;
    bool pending = false;
    int id = 0; // tells two chips of one mention apart (a pending chip's lookup finds its own)
};

// The character format of a chip's object character.
QTextCharFormat format(const Chip &chip);
// The chip a format stands for; none for any other format.
std::optional<Chip> chipOf(const QTextCharFormat &format);

// What a chip shows: the icon of its kind ("meeting" or "person"), the title, a meeting's date.
struct Face {
    QString kind;
    QString title;
    QString date;
};
Face faceOf(const AssistantAskMention &mention);

// "title" and "title · Mar 3": the mention's token without its "@".
QString label(const AssistantAskMention &mention);
// The title as the chip shows it: whole, or cut with "…" so that the chip fits 240 px.
QString shownTitle(const Face &face);
QSizeF size(const Face &face);
// The chip at `ratio` device pixels per pixel (its device pixel ratio set).
QImage image(const Face &face, bool pending, qreal ratio);
// Pictures drawn so far (each key once).
int drawn();

// Lets the document lay out and draw chips (once per document).
void install(QTextDocument *document);

} // namespace MentionChips
