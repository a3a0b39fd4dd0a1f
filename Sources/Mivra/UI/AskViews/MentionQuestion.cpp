#include "UI/AskViews/MentionQuestion.h"

#include "UI/AskViews/MentionChips.h"
#include "UI/Kit/Logic/LineSpacing.h"

#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

void MentionQuestion::setTextDocument(QQuickTextDocument *document)
{
    if (document == m_textDocument)
        return;
    m_textDocument = document;
    fill();
    Q_EMIT textDocumentChanged();
}

void MentionQuestion::setQuestion(const AskSentQuestion &question)
{
    if (question == m_question)
        return;
    m_question = question;
    fill();
    Q_EMIT questionChanged();
}

void MentionQuestion::setLineSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_lineSpacing))
        return;
    m_lineSpacing = spacing;
    fill();
    Q_EMIT lineSpacingChanged();
}

void MentionQuestion::fill()
{
    QTextDocument *document = m_textDocument ? m_textDocument->textDocument() : nullptr;
    if (!document)
        return;
    MentionChips::install(document);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    for (const AskViews::QuestionPiece &piece :
         AskViews::questionPieces(m_question.text, m_question.mentions)) {
        if (piece.mention)
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                              MentionChips::format(MentionChips::Chip{*piece.mention, false, 0}));
        else
            cursor.insertText(QString(piece.text).remove(QChar::ObjectReplacementCharacter),
                              QTextCharFormat());
    }
    cursor.endEditBlock();
    Kit::LineSpacing::apply(document, m_lineSpacing);
}
