#include "UI/AskViews/MentionHighlighter.h"

#include <QTextDocument>

class MentionHighlighter::Rules : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;
    QStringList tokens;

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat chip;
        chip.setBackground(QColor(0xEF, 0xF6, 0xFF));
        chip.setForeground(QColor(0x1D, 0x4E, 0xD8));
        for (const QString &token : tokens) {
            if (token.isEmpty())
                continue;
            for (qsizetype at = text.indexOf(token); at >= 0;
                 at = text.indexOf(token, at + token.size()))
                setFormat(int(at), int(token.size()), chip);
        }
    }
};

MentionHighlighter::~MentionHighlighter() = default;

void MentionHighlighter::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    m_document = document;
    delete m_rules;
    if (document) {
        m_rules = new Rules(document->textDocument());
        m_rules->tokens = m_tokens;
        m_rules->rehighlight();
    }
    Q_EMIT changed();
}

void MentionHighlighter::setTokens(const QStringList &tokens)
{
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    if (m_rules) {
        m_rules->tokens = tokens;
        m_rules->rehighlight();
    }
    Q_EMIT changed();
}
