#include "UI/Kit/Logic/LineSpacing.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace Kit::LineSpacing {

namespace {
bool same(qreal a, qreal b)
{
    return std::abs(a - b) < 0.01;
}
} // namespace

bool holds(const QTextDocument *document, qreal spacing)
{
    if (!document)
        return false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::LineDistanceHeight ||
            !same(format.lineHeight(), spacing))
            return false;
    }
    return true;
}

bool apply(QTextDocument *document, qreal spacing)
{
    if (!document || holds(document, spacing))
        return false;
    QTextBlockFormat format;
    format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(document);
    const bool undo = document->isUndoRedoEnabled();
    const bool history = document->isUndoAvailable() || document->isRedoAvailable();
    if (undo && history) {
        // Paragraphs an edit brought without it (a paste of rich text): the spacing goes with
        // that edit, so undoing it takes both and the history stays.
        cursor.joinPreviousEditBlock();
    } else {
        // Kept out of the history, so that undoing every edit leaves the spacing.
        document->setUndoRedoEnabled(false);
    }
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    if (undo && history)
        cursor.endEditBlock();
    else
        document->setUndoRedoEnabled(undo);
    return true;
}

QString spacedHtml(const QString &html, qreal spacing)
{
    return QStringLiteral("<div style=\"line-height:%1px;-qt-line-height-type:line-distance\">")
               .arg(spacing) +
           html + QStringLiteral("</div>");
}

} // namespace Kit::LineSpacing
