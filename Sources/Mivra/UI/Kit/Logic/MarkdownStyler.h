#pragma once

// The line grammar and the looks of the Markdown notes editor. The notes are plain text: a few
// markers at the start of a line give its kind and inline markers give bold, italic and links.
// Styling never changes characters; it only picks formats, so the text stays what is stored.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLayout>
#include <optional>

namespace Kit::Markdown {

enum class Appearance { Standard, Overlay };
enum class LineKind { Heading, Code, Bullet, Numbered, Todo, Quote, Paragraph };

// Format properties the editor's overlay draws from: the to-do box (value: done) on the box
// character, the quote bar (true) on a quote line.
inline constexpr int TodoBoxProperty = QTextFormat::UserProperty + 0x4d31;
inline constexpr int QuoteBarProperty = QTextFormat::UserProperty + 0x4d32;

// Sizes of one appearance, standard / overlay.
struct Metrics {
    qreal bodySize, headingSize, codeSize, boxSize, lineHeight, spacingAfter, headingSpacingBefore,
        bulletIndent, numberIndent, todoIndent;
};
const Metrics &metrics(Appearance appearance);

// Qt Quick draws a point size at 96/72 pixels per point; the kit's sizes are pixels.
inline qreal pointsFromPixels(qreal pixels)
{
    return pixels * 72.0 / 96.0;
}

LineKind lineKind(const QString &line);
std::optional<int> markerLength(const QString &line);

struct ListContinuation {
    QString marker;
    QString nextPrefix;
};
std::optional<ListContinuation> listContinuation(const QString &line);

// (typed prefix, canonical marker), first match wins.
const QList<QPair<QString, QString>> &typedConversions();
QString convertMarkdownLines(const QString &text);

// The body font and colour of plain text.
QFont bodyFont(Appearance appearance);
QTextCharFormat baseFormat(Appearance appearance);
// Line height, spacing and hanging indent of a line of that kind.
QTextBlockFormat blockFormat(LineKind kind, Appearance appearance);
// The character formats of one line as non-overlapping runs covering the whole line.
QList<QTextLayout::FormatRange> lineFormats(const QString &line, Appearance appearance);

// Applies lineFormats to each line of a document as it changes; only edited lines are redone.
// The formats go onto the lines' layouts while the document reports the change, so Qt's own
// relayout of the edit picks them up: styling adds no layout pass of its own (a
// QSyntaxHighlighter would mark the line dirty again and relayout the rest of the document).
class Highlighter : public QObject {
    Q_OBJECT
public:
    explicit Highlighter(QTextDocument *document, Appearance appearance = Appearance::Standard);
    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    // Restyles one line without relayout; the caller's edit or `restyleAll` lays it out.
    void restyleBlock(const QTextBlock &block);
    // Restyles every line and lays the document out again.
    void restyleAll();

private:
    void onContentsChange(int position, int removed, int added);
    QTextDocument *m_document;
    Appearance m_appearance;
};

} // namespace Kit::Markdown
