#include "UI/Kit/TextLineSpacing.h"

#include "UI/Kit/Logic/LineSpacing.h"

#include <QTextDocument>
#include <cmath>

void TextLineSpacing::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    disconnect(m_contents);
    m_document = document;
    if (QTextDocument *text = document ? document->textDocument() : nullptr)
        m_contents = connect(text, &QTextDocument::contentsChanged, this, &TextLineSpacing::apply);
    Q_EMIT documentChanged();
    apply();
}

void TextLineSpacing::setSpacing(qreal spacing)
{
    if (std::abs(spacing - m_spacing) < 0.01)
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    apply();
}

void TextLineSpacing::apply()
{
    // Applying changes the contents again; it does nothing once every paragraph has it.
    Kit::LineSpacing::apply(m_document ? m_document->textDocument() : nullptr, m_spacing);
}
