#pragma once

// One answer's blocks and their rich text, kept between updates of a streamed answer. Each update
// (the whole text so far, as the stream hands it over) re-reads only the lines from the first one
// that changed, and renders again only the blocks, and list items, whose text changed: the cost
// of an event follows what it changed, not the length of the answer. A change of the sources or
// of the scope renders everything again.

#include "MivraAskText/AskAnswerText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace AskText {

// How much of an answer is read. An answer is a few screens at most; one past these (a broken or
// hostile service's megabytes of bullets) is cut here, at a line's end where there is one, so no
// view has to lay it all out, and says so.
namespace AnswerLimits {
inline constexpr int lines = 400;
inline constexpr int characters = 40000;
} // namespace AnswerLimits

// `markdown` cut to the limits above; `shortened` (when given) tells whether it was.
QString capped(const QString &markdown, bool *shortened = nullptr);

struct RenderedBlock {
    Block block;
    QString html;         // heading and paragraph
    QStringList itemHtml; // list items
};

class AnswerDocument {
public:
    // Which rendered blocks an update touched: [first, end of the list) changed or is new; the
    // list had `previousCount` blocks before. `first` is -1 when nothing changed.
    struct Change {
        int first = -1;
        int previousCount = 0;
    };

    Change update(const QString &markdown, const Context &context);
    const QList<RenderedBlock> &blocks() const { return m_rendered; }
    QString text() const { return m_text; }
    // The answer was past the limits and is read only up to them.
    bool shortened() const { return m_shortened; }

    static constexpr double kBodySize = 14.5;
    static constexpr double kHeadingSize = 15;

private:
    struct Checkpoint {
        int blockCount = 0;
        int lastItems = 0;
        int pendingLines = 0;
    };
    RenderedBlock render(const Block &block, const RenderedBlock *previous) const;

    QString m_text;
    // Where each line of `m_text` starts, and the parser's state before it.
    QList<qsizetype> m_lineStarts;
    QList<Checkpoint> m_checkpoints;
    QList<Block> m_closed; // blocks without the paragraph still open
    QStringList m_pending;
    QList<RenderedBlock> m_rendered;
    Context m_context;
    bool m_hasContext = false;
    bool m_shortened = false;
};

} // namespace AskText
