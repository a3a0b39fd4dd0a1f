#include "UI/AskViews/MentionHighlighter.h"

#include <QTextDocument>

class MentionHighlighter::Rules : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;
    QStringList tokens;
    QStringList pendingTokens;

protected:
    void highlightBlock(const QString &text) override
    {
        for (const QString &token : tokens) {
            if (token.isEmpty())
                continue;
            // Faded while looked up: the chip's colours at 60 %.
            const int alpha = pendingTokens.contains(token) ? 153 : 255;
            QTextCharFormat chip;
            chip.setBackground(QColor(0xEF, 0xF6, 0xFF, alpha));
            chip.setForeground(QColor(0x1D, 0x4E, 0xD8, alpha));
            QTextCharFormat date = chip;
            date.setForeground(QColor(0x3B, 0x82, 0xF6, alpha));
            const qsizetype dateAt = token.lastIndexOf(u" \u00B7 ");
            for (qsizetype at = text.indexOf(token); at >= 0;
                 at = text.indexOf(token, at + token.size())) {
                setFormat(int(at), int(token.size()), chip);
                if (dateAt > 0)
                    setFormat(int(at + dateAt), int(token.size() - dateAt), date);
            }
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
        m_rules->pendingTokens = m_pendingTokens;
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

void MentionHighlighter::setPendingTokens(const QStringList &tokens)
{
    if (tokens == m_pendingTokens)
        return;
    m_pendingTokens = tokens;
    if (m_rules) {
        m_rules->pendingTokens = tokens;
        m_rules->rehighlight();
    }
    Q_EMIT changed();
}
