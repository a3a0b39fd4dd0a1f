#include "OverlayLineSpacing.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

void OverlayLineSpacing::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    disconnect(m_contents);
    m_document = document;
    if (QTextDocument *text = document ? document->textDocument() : nullptr) {
        // Read-only text: the spacing is not an edit anyone could undo.
        text->setUndoRedoEnabled(false);
        m_contents =
            connect(text, &QTextDocument::contentsChanged, this, &OverlayLineSpacing::apply);
    }
    emit documentChanged();
    apply();
}

void OverlayLineSpacing::setSpacing(qreal spacing)
{
    if (std::abs(spacing - m_spacing) < 0.01)
        return;
    m_spacing = spacing;
    emit spacingChanged();
    apply();
}

void OverlayLineSpacing::apply()
{
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text)
        return;
    // Applying changes the contents again: nothing to do once every paragraph has it.
    bool spaced = true;
    for (QTextBlock block = text->begin(); block.isValid() && spaced; block = block.next())
        spaced = block.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight &&
                 std::abs(block.blockFormat().lineHeight() - m_spacing) < 0.01;
    if (spaced)
        return;
    QTextCursor cursor(text);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_spacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
}
