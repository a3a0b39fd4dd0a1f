#pragma once

// Draws the mention tokens of a text field as chips: each token that stands in the text gets the
// chip's tint and colour, a meeting's date (after " · ") its own lighter colour, and a chip still
// being looked up is drawn faded. Attach it to a TextEdit's `textDocument`.

#include <QPointer>
#include <QQuickTextDocument>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>

class MentionHighlighter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QStringList tokens READ tokens WRITE setTokens NOTIFY changed)
    // Tokens of chips still being looked up: drawn at 60 % opacity.
    Q_PROPERTY(QStringList pendingTokens READ pendingTokens WRITE setPendingTokens NOTIFY changed)
public:
    using QObject::QObject;
    ~MentionHighlighter() override;
    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QStringList tokens() const { return m_tokens; }
    void setTokens(const QStringList &tokens);
    QStringList pendingTokens() const { return m_pendingTokens; }
    void setPendingTokens(const QStringList &tokens);

Q_SIGNALS:
    void changed();

private:
    class Rules;
    QPointer<QQuickTextDocument> m_document;
    QStringList m_tokens;
    QStringList m_pendingTokens;
    QPointer<Rules> m_rules;
};
