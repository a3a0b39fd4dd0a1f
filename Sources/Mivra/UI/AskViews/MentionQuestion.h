#pragma once

// Fills a read-only text field with a sent question: its text, and a chip in place of each
// mention token (see AskViews::questionPieces). Set `textDocument` to the field's document.

#include "UI/AskViews/AskViewTypes.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class MentionQuestion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY
                   textDocumentChanged)
    Q_PROPERTY(AskSentQuestion question READ question WRITE setQuestion NOTIFY questionChanged)
    // Pixels between the lines of the question.
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
public:
    using QObject::QObject;
    QQuickTextDocument *textDocument() const { return m_textDocument; }
    void setTextDocument(QQuickTextDocument *document);
    AskSentQuestion question() const { return m_question; }
    void setQuestion(const AskSentQuestion &question);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

Q_SIGNALS:
    void textDocumentChanged();
    void questionChanged();
    void lineSpacingChanged();

private:
    void fill();
    QPointer<QQuickTextDocument> m_textDocument;
    AskSentQuestion m_question;
    qreal m_lineSpacing = 0;
};
